#pragma once
// A fresh program start for each test: the four windows created in order on a virtual clock,
// modal windows that do not block, error boxes and termination recorded instead of acted on.
#include <QString>
#include <gtest/gtest.h>
#include <vector>

#include "app/Forms.h"
#include "windows/Unit1.h"
#include "windows/Unit2.h"
#include "windows/Unit3.h"
#include "windows/Unit4.h"
#include "toolkit/Form.h"
#include "toolkit/Timer.h"
#include "windows/Captions.h"
#include "windows/Unit5.h"
#include "windows/Unit6.h"

class AppFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Shows the title window as the message loop would at start-up.
    void startUp();
    // Advances the virtual clock by ms, firing every due tick in order.
    void advance(qint64 ms) { clock.advance(ms); }
    // Title window -> main window ("Далее").
    void goToMain();

    // Sets a scheme's working elements on the program's session, square by square as clicks would.
    static void setWorking(schemes::Scheme scheme, schemes::ElementSet working);

    toolkit::VirtualClock clock;
    std::vector<QString> errors;     // texts of the error boxes shown
    std::vector<toolkit::Form*> modalShown;
    int terminations = 0;
    // The question before the program ends with answers not yet saved: how often it was asked,
    // and what the learner answers.
    int endQuestions = 0;
    TForm6::Keep endChoice = TForm6::Keep::Discard;
};

// The window a caption entry belongs to, as created by the fixture.
QWidget* windowOf(windows::captions::Window w);

// Enabled states of the controls a run locks, in their order: Build, Clear, the six apply buttons
// (B0 first), then "Схема 3".
std::vector<bool> lockedStates();
