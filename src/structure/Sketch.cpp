#include "structure/Sketch.h"


#include "structure/Layout.h"

namespace structure {

namespace {

using Kind = SketchProblem::Kind;

constexpr language::Bilingual kWording[] = {
    {"Нет входа: отметьте узел, в который подаётся сигнал.", "There is no input: mark the junction the signal enters at."},
    {"Нет выхода: отметьте узел, из которого выходит сигнал.", "There is no output: mark the junction the signal leaves from."},
    {"Вход и выход — один и тот же узел.", "The input and the output are the same junction."},
    {"Элемент %1 поставлен, но ни с чем не соединён.", "Element %1 is placed but never connected."},
    {"Провод элемента %1 обрывается в воздухе: соедините его вторую сторону с узлом.",
     "A wire of element %1 ends in the air: join its other side to a junction."},
    {"Нет пути от входа к выходу даже при всех исправных элементах.",
     "There is no path from the input to the output, even with every element working."},
    {"Элемента %1 нет в уроке.", "The lesson has no element %1."},
};

bool joined(int end, std::size_t junctions) { return end >= 0 && std::size_t(end) < junctions; }

// Junctions the input reaches through squares joined on both sides, every element working.
std::vector<bool> reachedFromInput(const Sketch& s) {
    std::vector<bool> reached(s.junctions.size(), false);
    if (!joined(s.input, s.junctions.size())) return reached;
    reached[std::size_t(s.input)] = true;
    for (bool grew = true; grew;) {
        grew = false;
        for (const Sketch::Square& q : s.squares)
            if (joined(q.from, s.junctions.size()) && joined(q.to, s.junctions.size()) &&
                reached[std::size_t(q.from)] != reached[std::size_t(q.to)]) {
                reached[std::size_t(q.from)] = reached[std::size_t(q.to)] = true;
                grew = true;
            }
    }
    return reached;
}

}  // namespace

std::vector<SketchProblem> check(const Sketch& s, int elements) {
    std::vector<SketchProblem> out;
    const std::size_t n = s.junctions.size();
    const bool input = joined(s.input, n), output = joined(s.output, n);
    if (!input) out.push_back({Kind::NoInput});
    if (!output) out.push_back({Kind::NoOutput});
    if (input && output && s.input == s.output) out.push_back({Kind::SameEnds});
    for (std::size_t i = 0; i < s.squares.size(); ++i) {
        const Sketch::Square& q = s.squares[i];
        if (q.element < 1 || q.element > elements) out.push_back({Kind::UnknownElement, int(i)});
        const int sides = int(joined(q.from, n)) + int(joined(q.to, n));
        if (sides == 0) out.push_back({Kind::Unconnected, int(i)});
        if (sides == 1) out.push_back({Kind::Dangling, int(i)});
    }
    if (input && output && s.input != s.output && !reachedFromInput(s)[std::size_t(s.output)]) out.push_back({Kind::NoPath});
    return out;
}

QString describe(const SketchProblem& p, const Sketch& s, const Lesson& lesson, language::Language lang) {
    const QString text = kWording[int(p.kind)].in(lang);
    if (p.square < 0 || std::size_t(p.square) >= s.squares.size()) return text;
    const int e = s.squares[std::size_t(p.square)].element;
    QString element = QString::number(e);
    if (e >= 1 && std::size_t(e) <= lesson.elements.size()) {
        const Element& el = lesson.elements[std::size_t(e - 1)];
        const QString& first = lang == language::Russian ? el.nameRu : el.nameEn;
        const QString name = first.isEmpty() ? (lang == language::Russian ? el.nameEn : el.nameRu) : first;
        if (!name.isEmpty()) element += QStringLiteral(" (%1)").arg(name);
    }
    return text.arg(element);
}

std::optional<Structure> structureOf(const Sketch& s, int elements) {
    if (!check(s, elements).empty()) return std::nullopt;
    Structure out;
    Network net;
    net.junctions = int(s.junctions.size());
    net.input = s.input;
    net.output = s.output;
    Drawing d;
    for (const Sketch::Square& q : s.squares) {
        net.wires.push_back({q.from, q.to, q.element});
        d.squares.push_back(q.at);
    }
    d.junctions = s.junctions;
    out.logic = Block::net(std::move(net));
    out.drawing = std::move(d);
    return out;
}

std::optional<Sketch> sketchOf(const Structure& s) {
    if (s.logic.kind != Block::Kind::Network) return std::nullopt;
    const Network& net = s.logic.network;
    const Drawing d = drawingOf(s);
    Sketch out;
    out.junctions = d.junctions;
    out.input = net.input;
    out.output = net.output;
    for (std::size_t i = 0; i < net.wires.size(); ++i)
        out.squares.push_back({net.wires[i].element, d.squares[i], net.wires[i].from, net.wires[i].to});
    return out;
}

}  // namespace structure
