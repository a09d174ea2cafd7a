/*
 * Checks which form is visible and set as the main form right after start-up.
 */
#include "Fixture.h"

using StartUp = AppFixture;

TEST_F(StartUp, OnlyTheTitleWindowIsShown) {
    startUp();
    EXPECT_TRUE(Form3->isVisible());
    EXPECT_FALSE(Form1->isVisible());
    EXPECT_FALSE(Form2->isVisible());
    EXPECT_FALSE(Form4->isVisible());
    EXPECT_EQ(toolkit::Application::MainForm(), Form3);
}
