// Exercises on any lesson: the identity that ties results to their lesson, the dealing of states
// from a seed, and marking against each structure's engine in the built-in exercise's words.
#include "exercise/LessonSeries.h"

#include <QCryptographicHash>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <map>
#include <cmath>

#include "structure/LessonFile.h"

namespace exercise {

namespace {

// A large lesson's task is dealt again this many times when its verdicts miss what the pair
// meant; the one meeting the most is kept.
constexpr int kDealAttempts = 8;
// A failing task chooses among cuts found two ways: failing elements in a random order, which
// finds small cuts where a structure has many, and failing, each time, one of the few elements
// that matter most with those failed (the greatest Birnbaum importance at p = 1/2), which finds
// them where only a few are small (a grid's corners).
constexpr int kRandomCutDraws = 256;
constexpr int kImportantCutDraws = 16;
constexpr int kImportantChoices = 3;
constexpr double kEvenOdds = 0.5;
constexpr double kImportanceScale = 1e9;
// Random cuts are drawn from this seed, so a lesson has the same cuts to deal from everywhere.
constexpr Seed kCutSeed = 0x6B6F7276;
// Cuts of a structure meant to fail tried before it is left as it falls: each must leave the
// structures meant to conduct conducting.
constexpr int kCutTries = 16;
constexpr int kHashDigitsShown = 12;
// Sets tried when looking for the smallest complete cut of a task: a few thousand for the few
// failed elements a task has; a structure's whole cut family may not fit at all (a large grid).
constexpr long kCutSearchBudget = 50000;

// Gives back every element of a cut it can, in a random order, while the structure stays broken.
Elements minimised(const analysis::Engine& engine, const Elements& all, Elements failed, Generator& g) {
    std::vector<int> members = failed.members();
    for (std::size_t i = members.size(); i > 1; --i) std::swap(members[i - 1], members[std::size_t(g.below(i))]);
    for (int e : members) {
        const Elements fewer = failed - Elements::of({e});
        if (!engine.conducts(all - fewer)) failed = fewer;
    }
    return failed;
}

// A random minimal cut: elements fail in a random order until the structure breaks, then each is
// given back, in another random order, while it stays broken.
Elements randomMinimalCut(const analysis::Engine& engine, const Elements& all, std::vector<int> used, Generator& g) {
    const auto shuffle = [&] {
        for (std::size_t i = used.size(); i > 1; --i) std::swap(used[i - 1], used[std::size_t(g.below(i))]);
    };
    shuffle();
    Elements failed;
    for (int e : used) {
        failed.insert(e);
        if (!engine.conducts(all - failed)) break;
    }
    if (engine.conducts(all - failed)) return {};
    return minimised(engine, all, failed, g);
}

// The importances with some elements failed, each computed once: draws share their first steps.
using Importances = std::map<Elements, std::vector<double>>;

// A cut of elements that matter: each step fails one of the kImportantChoices working elements of
// greatest importance given those failed already, until the structure breaks.
Elements importantCut(const analysis::Engine& engine, const Elements& all, const Elements& used, Generator& g,
                      Importances& known) {
    std::vector<double> p(std::size_t(all.last()), kEvenOdds);
    Elements failed;
    while (engine.conducts(all - failed) && failed.count() < kMostCutAsked) {
        auto it = known.find(failed);
        if (it == known.end()) it = known.emplace(failed, engine.birnbaum(p)).first;
        const std::vector<double>& importance = it->second;
        std::vector<int> working = (used - failed).members();
        if (working.empty()) break;
        const std::size_t choices = std::min(working.size(), std::size_t(kImportantChoices));
        // Rounded, so that last-bit differences between machines' arithmetic choose alike.
        const auto rank = [&](int e) { return std::llround(importance[std::size_t(e - 1)] * kImportanceScale); };
        std::partial_sort(working.begin(), working.begin() + std::ptrdiff_t(choices), working.end(),
                          [&](int a, int b) { return rank(a) > rank(b) || (rank(a) == rank(b) && a < b); });
        const int e = working[std::size_t(g.below(choices))];
        failed.insert(e);
        p[std::size_t(e - 1)] = 0;
    }
    if (engine.conducts(all - failed)) return {};
    return minimised(engine, all, failed, g);
}

}  // namespace

LessonIdentity identityOf(const structure::Lesson& lesson) {
    structure::Lesson content = lesson;
    content.draft = false;
    for (structure::Structure& s : content.structures) {
        s.drawing.reset();
        s.sketch.reset();
    }
    const QByteArray digest = QCryptographicHash::hash(structure::saveLesson(content), QCryptographicHash::Sha256);
    return {lesson.title, QString::fromLatin1(digest.toHex())};
}

QString shortHash(const QString& hash) { return hash.left(kHashDigitsShown); }

LessonAnswer normalised(LessonAnswer answer) {
    if (answer.conducts) answer.cut = {};
    return answer;
}

QString bracedElements(const Elements& s) {
    QStringList parts;
    for (int e : s.members()) parts << QString::number(e);
    return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
}

QString namedElements(const structure::Lesson& lesson, const Elements& s, language::Language lang) {
    QStringList parts;
    for (int e : s.members()) {
        QString part = QString::number(e);
        if (e >= 1 && std::size_t(e) <= lesson.elements.size()) {
            const structure::Element& el = lesson.elements[std::size_t(e - 1)];
            const QString& first = lang == language::Russian ? el.nameRu : el.nameEn;
            const QString& name = first.isEmpty() ? (lang == language::Russian ? el.nameEn : el.nameRu) : first;
            if (!name.isEmpty()) part += QStringLiteral(" (%1)").arg(name);
        }
        parts << part;
    }
    return parts.join(QStringLiteral(", "));
}

LessonExercise::LessonExercise(structure::Lesson lesson) : lesson_(std::move(lesson)), identity_(identityOf(lesson_)) {
    for (const structure::Structure& s : lesson_.structures) {
        engines_.push_back(analysis::diagrams(s.logic));
        uses_.push_back(structure::elementsOf(s.logic));
        std::vector<Elements> small;
        if (elements() > kUniformElements) {
            const analysis::Engine& engine = *engines_.back();
            Generator g(kCutSeed);
            const auto keep = [&](const Elements& cut) {
                if (!cut.empty() && cut.count() <= kMostCutAsked && std::find(small.begin(), small.end(), cut) == small.end())
                    small.push_back(cut);
            };
            Importances known;
            for (int draw = 0; draw < kImportantCutDraws; ++draw) keep(importantCut(engine, all(), uses_.back(), g, known));
            for (int draw = 0; draw < kRandomCutDraws; ++draw) keep(randomMinimalCut(engine, all(), uses_.back().members(), g));
        }
        smallCuts_.push_back(std::move(small));
    }
}

LessonExercise::~LessonExercise() = default;

int LessonExercise::maxTasksFor(int elements) {
    return elements > kUniformElements ? kMaxLessonTasks : std::min(kMaxLessonTasks, 1 << elements);
}

std::optional<std::vector<Elements>> LessonExercise::deal(Seed seed, int length) const {
    if (length < 1 || length > maxTasks()) return std::nullopt;
    Generator g(seed);
    std::vector<Elements> tasks;
    if (!large()) {
        // As the built-in series deals its 32 combinations.
        std::vector<std::uint64_t> pool(std::size_t(1) << elements());
        for (std::size_t i = 0; i < pool.size(); ++i) pool[i] = i;
        for (int i = 0; i < length; ++i) {
            const auto j = std::size_t(i) + std::size_t(g.below(pool.size() - std::size_t(i)));
            std::swap(pool[std::size_t(i)], pool[j]);
            tasks.push_back(Elements::fromMask(pool[std::size_t(i)]));
        }
        return tasks;
    }

    const std::size_t S = structures();
    std::vector<bool> firstConducts(S), meant(S);
    const auto verdicts = [&](const Elements& failed) {
        std::vector<bool> v(S);
        for (std::size_t s = 0; s < S; ++s) v[s] = conducts(s, failed);
        return v;
    };
    for (int i = 0; i < length; ++i) {
        if (i % 2 == 0)
            for (std::size_t s = 0; s < S; ++s) firstConducts[s] = g.below(2) == 1;
        for (std::size_t s = 0; s < S; ++s) meant[s] = (i % 2 == 0) == firstConducts[s];
        Elements best;  // every element working, should no attempt keep its cuts small
        int bestMet = -1;
        const auto othersConduct = [&](const Elements& failed) {
            for (std::size_t s = 0; s < S; ++s)
                if (meant[s] && !conducts(s, failed)) return false;
            return true;
        };
        for (int attempt = 0; attempt < kDealAttempts && bestMet < int(S); ++attempt) {
            Elements failed;
            for (std::size_t s = 0; s < S; ++s) {
                if (meant[s] || smallCuts_[s].empty()) continue;
                for (int t = 0; t < kCutTries; ++t) {
                    const Elements more = failed | smallCuts_[s][std::size_t(g.below(smallCuts_[s].size()))];
                    if (othersConduct(more)) {
                        failed = more;
                        break;
                    }
                }
            }
            const std::vector<bool> v = verdicts(failed);
            const int harmless = int(g.below(kMostHarmless + 1));
            for (int h = 0; h < harmless; ++h) {
                const int e = 1 + int(g.below(std::uint64_t(elements())));
                Elements more = failed;
                more.insert(e);
                if (verdicts(more) == v) failed = more;
            }
            bool small = true;
            int met = 0;
            for (std::size_t s = 0; s < S; ++s) {
                if (!v[s]) small = small && firstCut(s, failed, kMostCutAsked).has_value();
                if (v[s] == meant[s] || (!meant[s] && smallCuts_[s].empty())) ++met;
            }
            if (small && met > bestMet) {
                best = failed;
                bestMet = met;
            }
        }
        tasks.push_back(best);
    }
    return tasks;
}

bool LessonExercise::conducts(std::size_t structure, const Elements& failed) const {
    return engines_[structure]->conducts(all() - failed);
}

std::optional<Elements> LessonExercise::firstCut(std::size_t structure, const Elements& within, int most) const {
    const std::vector<int> pool = (within & uses_[structure]).members();
    std::vector<int> pick;
    std::optional<Elements> found;
    long budget = kCutSearchBudget;
    // The sets of `size` elements in ascending order until one breaks the structure.
    const std::function<void(std::size_t, int)> walk = [&](std::size_t from, int size) {
        if (found || budget <= 0) return;
        if (int(pick.size()) == size) {
            --budget;
            Elements s;
            for (int e : pick) s.insert(e);
            if (!conducts(structure, s)) found = s;
            return;
        }
        for (std::size_t i = from; i + std::size_t(size) - pick.size() <= pool.size() && !found && budget > 0; ++i) {
            pick.push_back(pool[i]);
            walk(i + 1, size);
            pick.pop_back();
        }
    };
    for (int size = 0; size <= std::min(most, int(pool.size())) && !found && budget > 0; ++size) walk(0, size);
    return found;
}

Elements LessonExercise::minimalCutWithin(std::size_t structure, const Elements& broken) const {
    Elements cut = broken & uses_[structure];
    for (int e : cut.members())
        if (!conducts(structure, cut - Elements::of({e}))) cut -= Elements::of({e});
    return cut;
}

Elements LessonExercise::smallestCompleteCut(std::size_t structure, const Elements& failed) const {
    if (conducts(structure, failed)) return {};
    if (const std::optional<Elements> cut = firstCut(structure, failed, failed.count())) return *cut;
    return minimalCutWithin(structure, failed);
}

Elements LessonExercise::firstWholePath(std::size_t structure, const Elements& working) const {
    Elements path = working & uses_[structure];
    for (int e : path.members())
        if (engines_[structure]->conducts(path - Elements::of({e}))) path -= Elements::of({e});
    return path;
}

CutFault LessonExercise::cutFault(std::size_t structure, const Elements& failed, const Elements& picked) const {
    if (picked.empty()) return CutFault::NothingPicked;
    if (conducts(structure, picked)) return CutFault::NotACut;
    for (int e : picked.members())
        if (!conducts(structure, picked - Elements::of({e}))) return CutFault::NotMinimal;
    if (!picked.isSubsetOf(failed)) return CutFault::NotComplete;
    return CutFault::None;
}

Mark LessonExercise::mark(std::size_t structure, const Elements& failed, const LessonAnswer& answer) const {
    const bool truth = conducts(structure, failed);
    if (answer.conducts != truth) return Mark::WrongVerdict;
    if (truth) return Mark::Right;
    return cutFault(structure, failed, answer.cut) == CutFault::None ? Mark::Right : Mark::WrongCut;
}

QString LessonExercise::explain(std::size_t structure, const Elements& failed, const LessonAnswer& answer,
                                language::Language lang) const {
    Reasons r;
    r.mark = mark(structure, failed, answer);
    r.saidConducts = answer.conducts;
    if (r.mark == Mark::Right) return {};
    if (r.mark == Mark::WrongVerdict) {
        if (answer.conducts) r.completeCut = bracedElements(smallestCompleteCut(structure, failed));
        else r.path = bracedElements(firstWholePath(structure, all() - failed));
        return explanation(r, lang);
    }
    const Elements& picked = answer.cut;
    r.fault = cutFault(structure, failed, picked);
    r.picked = bracedElements(picked);
    r.completeCut = bracedElements(smallestCompleteCut(structure, failed));
    switch (r.fault) {
    case CutFault::NotACut: r.path = bracedElements(firstWholePath(structure, all() - picked)); break;
    case CutFault::NotMinimal: r.smallerCut = bracedElements(minimalCutWithin(structure, picked)); break;
    case CutFault::NotComplete: {
        const Elements working = picked - failed;
        QStringList list;
        for (int e : working.members()) list << QString::number(e);
        r.working = list.join(QStringLiteral(", "));
        r.workingCount = working.count();
        break;
    }
    default: break;
    }
    return explanation(r, lang);
}

LessonResults LessonExercise::resultsFor(const std::vector<Elements>& tasks, Seed seed, const QDateTime& date) const {
    LessonResults r;
    r.lesson = identity_;
    r.seed = seed;
    r.date = date;
    for (const Elements& failed : tasks) r.tasks.push_back({failed, std::nullopt, false});
    return r;
}

LessonScore LessonExercise::score(const LessonResults& results) const {
    LessonScore s;
    s.structures.resize(structures());
    for (const LessonTaskRecord& task : results.tasks) {
        if (!task.answer) continue;
        for (std::size_t i = 0; i < structures() && i < task.answer->size(); ++i) {
            ++s.structures[i].answered;
            ++s.overall.answered;
            if (mark(i, task.failed, (*task.answer)[i]) == Mark::Right) {
                ++s.structures[i].right;
                ++s.overall.right;
            }
        }
    }
    return s;
}

}  // namespace exercise
