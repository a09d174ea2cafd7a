// Number fields as people type them: a decimal point or comma in either language, p to four
// decimals, and text that cannot be read marked on the field while the last value stays in force;
// then the same in every such field of the analysis and exercise windows.
#include <QFocusEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "Fixture.h"
#include "windows/AnalysisModels.h"
#include "windows/ChartPages.h"
#include "windows/NumberField.h"
#include "windows/Unit6.h"

namespace {

// ---- reading ----

TEST(ReadNumber, ReadsAPointOrACommaAndNothingElse) {
    const struct {
        const char* typed;
        std::optional<double> value;
        int decimals = 0;
    } cases[] = {
        {"0.95", 0.95, 2},
        {"0,95", 0.95, 2},
        {" 0,9999\t", 0.9999, 4},
        {"1", 1, 0},
        {"1.", 1, 0},
        {",5", 0.5, 1},
        {"10 000,5", 10000.5, 1},            // Russian grouping by spaces
        {"1\u00a0000\u202f000", 1000000, 0},  // no-break and narrow no-break spaces
        {"-0,5", -0.5, 1},
        {"\u22122", -2, 0},  // the typographic minus
        {"", std::nullopt},
        {"   ", std::nullopt},
        {".", std::nullopt},
        {",", std::nullopt},
        {"0,9x", std::nullopt},
        {"abc", std::nullopt},
        {"1.2.3", std::nullopt},
        {"1,2,3", std::nullopt},
        {"1.000,5", std::nullopt},  // a group separator and a decimal one: which is which is a guess
        {"1e3", std::nullopt},
        {"+1", std::nullopt},
        {"0x1", std::nullopt},
        {"1 00", std::nullopt},  // spaces group by three or not at all
        {"1 000.5 0", std::nullopt},
        {"١٢", std::nullopt},  // digits of another script
    };
    for (const auto& c : cases) {
        const std::optional<windows::field::Number> n = windows::field::readNumber(QString::fromUtf8(c.typed));
        ASSERT_EQ(n.has_value(), c.value.has_value()) << c.typed;
        if (!n) continue;
        EXPECT_DOUBLE_EQ(n->value, *c.value) << c.typed;
        EXPECT_EQ(n->decimals, c.decimals) << c.typed;
    }
}

// ---- one field ----

QLineEdit* editOf(QWidget* field) { return field->findChild<QLineEdit*>(); }

// Replaces the field's text as typed keys, then ends the entry with Enter or by leaving the field.
void type(QWidget* field, const QString& text, bool byFocusOut = false) {
    editOf(field)->clear();
    QTest::keyClicks(field, text);
    if (byFocusOut) {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(field, &out);
    } else {
        QTest::keyClick(field, Qt::Key_Return);
    }
}

class OneField : public ::testing::Test {
protected:
    QWidget window;
    // A reliability: 0 to 1, four decimals typed, two at the least shown.
    NumberField* p = new NumberField(&window, 0.0, 1.0, 4, 0.01, 0.90, 2);
};

TEST_F(OneField, ReadsWhatPeopleTypeInBothLanguagesAndMarksWhatItCannot) {
    const struct {
        const char* typed;
        bool byFocusOut;
        std::optional<double> taken;  // none: 0.90 stays in force
        const char* shown;
        const char* english;  // a part of the mark's reason
        const char* russian;
    } cases[] = {
        {"0,95", false, 0.95, "0.95", "", ""},
        {"0.95", false, 0.95, "0.95", "", ""},
        {"0,9999", false, 0.9999, "0.9999", "", ""},
        {"0.9999", true, 0.9999, "0.9999", "", ""},
        {"1", false, 1.0, "1.00", "", ""},
        {"0,9x", false, std::nullopt, "0,9x", "\"0,9x\" is not a number", "«0,9x» — не число"},
        {"abc", true, std::nullopt, "abc", "\"abc\" is not a number", "«abc» — не число"},
        {"", false, std::nullopt, "", "The field is empty", "Поле пустое"},
        {"1,5", false, std::nullopt, "1,5", "1,5 is out of range", "1,5 — вне допустимых значений"},
        {"-0.1", false, std::nullopt, "-0.1", "out of range", "вне допустимых значений"},
        {"0,99999", false, std::nullopt, "0,99999", "too many decimals", "слишком много знаков"},
    };
    for (language::Language lang : {language::Russian, language::English}) {
        p->setLanguage(lang);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.typed) + (lang == language::English ? " (English)" : " (Russian)"));
            p->setValue(0.90);
            QSignalSpy changed(p, &QDoubleSpinBox::valueChanged);
            type(p, QString::fromUtf8(c.typed), c.byFocusOut);
            EXPECT_EQ(editOf(p)->text(), QString::fromUtf8(c.shown));
            if (c.taken) {
                EXPECT_DOUBLE_EQ(p->value(), *c.taken);
                ASSERT_EQ(changed.count(), 1);
                EXPECT_DOUBLE_EQ(changed.at(0).at(0).toDouble(), *c.taken);
                EXPECT_FALSE(windows::field::isMarked(p));
                EXPECT_TRUE(p->toolTip().isEmpty());
                EXPECT_TRUE(p->problem().isEmpty());
                continue;
            }
            EXPECT_DOUBLE_EQ(p->value(), 0.90);
            EXPECT_EQ(changed.count(), 0);
            EXPECT_TRUE(windows::field::isMarked(p));
            const QString why = p->toolTip();
            EXPECT_TRUE(why.contains(QString::fromUtf8(lang == language::English ? c.english : c.russian)))
                << why.toStdString();
            // The reason says what to type and which value is still in force, as one line.
            EXPECT_TRUE(why.contains(QStringLiteral("0.90"))) << why.toStdString();
            EXPECT_TRUE(why.contains(lang == language::English ? QStringLiteral("from 0 to 1") : QStringLiteral("от 0 до 1")))
                << why.toStdString();
            EXPECT_FALSE(why.contains(QLatin1Char('\n')));
            EXPECT_EQ(p->accessibleDescription(), why);
            EXPECT_EQ(p->problem(), why);
            // The frame and the fill turn red.
            EXPECT_GT(p->palette().color(QPalette::Base).red(), p->palette().color(QPalette::Base).green());
            EXPECT_GT(p->palette().color(QPalette::Window).red(), 2 * p->palette().color(QPalette::Window).green());
        }
    }
}

TEST_F(OneField, MendedTextTakesTheMarkAwayAndTheLanguageRewordsIt) {
    const QPalette plain = p->palette();
    p->setToolTip(QStringLiteral("Reliability of every element"));
    p->setLanguage(language::Russian);
    type(p, QStringLiteral("0,9x9"));
    ASSERT_TRUE(windows::field::isMarked(p));
    EXPECT_TRUE(p->toolTip().contains(QStringLiteral("не число")));
    // The switch of language words the reason anew.
    p->setLanguage(language::English);
    EXPECT_TRUE(p->toolTip().contains(QStringLiteral("is not a number"))) << p->toolTip().toStdString();
    // Still unreadable while typed on, readable as soon as mended: the mark goes before Enter.
    QTest::keyClick(p, Qt::Key_Backspace);
    EXPECT_TRUE(windows::field::isMarked(p));
    QTest::keyClick(p, Qt::Key_Backspace);
    EXPECT_EQ(editOf(p)->text(), QStringLiteral("0,9"));
    EXPECT_FALSE(windows::field::isMarked(p));
    EXPECT_EQ(p->palette(), plain);
    EXPECT_EQ(p->toolTip(), QStringLiteral("Reliability of every element"));
    EXPECT_DOUBLE_EQ(p->value(), 0.90);  // not taken before the entry ends
    QTest::keyClick(p, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(p->value(), 0.9);
    // A step from unreadable text first shows the value in force again, then steps from it.
    type(p, QStringLiteral("?"));
    ASSERT_TRUE(windows::field::isMarked(p));
    QTest::keyClick(p, Qt::Key_Up);
    EXPECT_EQ(editOf(p)->text(), QStringLiteral("0.90"));
    EXPECT_FALSE(windows::field::isMarked(p));
    QTest::keyClick(p, Qt::Key_Up);
    EXPECT_DOUBLE_EQ(p->value(), 0.91);
    // Hidden with unreadable text, the field shows the value in force when it comes back.
    window.show();
    type(p, QStringLiteral("?"));
    ASSERT_TRUE(windows::field::isMarked(p));
    window.hide();
    EXPECT_EQ(editOf(p)->text(), QStringLiteral("0.91"));
    EXPECT_FALSE(windows::field::isMarked(p));
    // So does a value set by the program, even the same value with the field's signals blocked.
    for (double v : {0.5, 0.5}) {
        type(p, QStringLiteral("?"));
        const QSignalBlocker quiet(p);
        p->setValue(v);
        EXPECT_FALSE(windows::field::isMarked(p));
        EXPECT_EQ(editOf(p)->text(), QStringLiteral("0.50"));
    }
}

TEST(NumberFieldKinds, WholeNumbersRefuseAFractionAndHoursTakeOneDecimal) {
    QWidget window;
    auto* tasks = new NumberField(&window, 1, 32, 0, 1, 8);
    auto* hours = new NumberField(&window, 1, 1e6, 1, 100, 1000);
    tasks->setLanguage(language::English);
    type(tasks, QStringLiteral("3,5"));
    EXPECT_DOUBLE_EQ(tasks->value(), 8);
    EXPECT_TRUE(tasks->toolTip().contains(QStringLiteral("a whole number from 1 to 32"))) << tasks->toolTip().toStdString();
    type(tasks, QStringLiteral("12"));
    EXPECT_DOUBLE_EQ(tasks->value(), 12);
    EXPECT_EQ(editOf(tasks)->text(), QStringLiteral("12"));
    type(hours, QStringLiteral("2 500,5"));
    EXPECT_DOUBLE_EQ(hours->value(), 2500.5);
    EXPECT_EQ(editOf(hours)->text(), QStringLiteral("2500.5"));
    type(hours, QStringLiteral("0,5"));
    EXPECT_DOUBLE_EQ(hours->value(), 2500.5);
    EXPECT_TRUE(windows::field::isMarked(hours));
}

// ---- the fields of the windows ----

class WindowFields : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        goToMain();
        Form5->ensureBuilt();
        Form6->ensureBuilt();
    }
};

TEST_F(WindowFields, EveryNumberFieldReadsACommaAndKeepsItsValueForGarbage) {
    ChartPages* charts = Form5->Charts;
    const struct {
        const char* name;
        NumberField* field;
        const char* comma;
        double value;
    } cases[] = {
        {"p", Form5->CommonP, "0,9999", 0.9999},
        {"own p", Form5->OwnP[2], "0,75", 0.75},
        {"rate", charts->Rate, "1,5", 1.5},
        {"own rate", charts->OwnRate[4], "0,25", 0.25},
        {"time axis", charts->Span, "12 000,5", 12000.5},
        {"mission time", charts->Mission, "150,5", 150.5},
        {"series length", Form6->LengthSpin, "5", 5},
    };
    Form5->OwnPCheck[2]->setChecked(true);
    charts->OwnRateCheck[4]->setChecked(true);
    for (language::Language lang : {language::Russian, language::English}) {
        (lang == language::English ? Form4->RadioButton4 : Form4->RadioButton3)->setChecked(true);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            ASSERT_TRUE(c.field->isEnabled());
            type(c.field, QString::fromUtf8(c.comma));
            EXPECT_DOUBLE_EQ(c.field->value(), c.value);
            QSignalSpy changed(c.field, &QDoubleSpinBox::valueChanged);
            type(c.field, QStringLiteral("7x"));
            EXPECT_DOUBLE_EQ(c.field->value(), c.value);
            EXPECT_EQ(changed.count(), 0);
            EXPECT_TRUE(windows::field::isMarked(c.field));
            EXPECT_TRUE(c.field->toolTip().contains(lang == language::English ? QStringLiteral("is not a number")
                                                                              : QStringLiteral("не число")))
                << c.field->toolTip().toStdString();
            type(c.field, QString::fromUtf8(c.comma).replace(QLatin1Char(','), QLatin1Char('.')));
            EXPECT_FALSE(windows::field::isMarked(c.field));
        }
    }
    // What the analysis uses and shows follows the value read: p to four decimals, two at the least.
    const QAbstractItemModel* elements = Form5->Views[0].Elements->model();
    for (const auto& [typed, shown] : {std::pair{"0,9999", "0.9999"}, {"0,955", "0.955"}, {"0,9", "0.90"}}) {
        type(Form5->CommonP, QString::fromUtf8(typed));
        EXPECT_DOUBLE_EQ(Form5->reliabilities()[0], QString::fromUtf8(shown).toDouble());
        EXPECT_EQ(elements->index(0, windows::analysis_view::ElementsModel::P).data().toString(), QString::fromUtf8(shown));
    }
}

TEST_F(WindowFields, AnUnreadableSeedOrLengthStartsNoSeries) {
    Form4->RadioButton4->setChecked(true);
    Form6->Show();
    // A seed that cannot be read: the field says why, in the note and on itself.
    Form6->SeedEdit->setText(QStringLiteral("12a"));
    Form6->StartButton->click();
    EXPECT_FALSE(Form6->results());
    EXPECT_TRUE(windows::field::isMarked(Form6->SeedEdit));
    EXPECT_TRUE(Form6->SeedEdit->toolTip().contains(QStringLiteral("a whole number"))) << Form6->SeedEdit->toolTip().toStdString();
    EXPECT_EQ(Form6->SeedEdit->accessibleDescription(), Form6->SeedEdit->toolTip());
    Form4->RadioButton3->setChecked(true);
    EXPECT_TRUE(Form6->SeedEdit->toolTip().contains(QStringLiteral("целое число"))) << Form6->SeedEdit->toolTip().toStdString();
    Form6->SeedEdit->setText(QStringLiteral("123"));
    EXPECT_FALSE(windows::field::isMarked(Form6->SeedEdit));

    // A length that cannot be read: Enter there marks it and starts nothing; Start neither. Typed
    // as the keyboard does it, into the widget that has the focus.
    QApplication::setActiveWindow(Form6);
    Form6->LengthSpin->setFocus();
    ASSERT_TRUE(Form6->LengthSpin->isAncestorOf(QApplication::focusWidget()) ||
                QApplication::focusWidget() == Form6->LengthSpin);
    editOf(Form6->LengthSpin)->selectAll();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("3,5"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(editOf(Form6->LengthSpin)->text(), QStringLiteral("3,5"));
    EXPECT_TRUE(windows::field::isMarked(Form6->LengthSpin));
    EXPECT_FALSE(Form6->results());
    Form6->StartButton->click();
    EXPECT_FALSE(Form6->results());
    Form6->RandomButton->click();
    EXPECT_FALSE(Form6->results());
    type(Form6->LengthSpin, QStringLiteral("3"));
    Form6->StartButton->click();
    ASSERT_TRUE(Form6->results());
    EXPECT_EQ(Form6->results()->tasks.size(), 3u);
    EXPECT_EQ(Form6->results()->seed, exercise::Seed(123));
}

}  // namespace
