/*
 * Converts between fault trees in Open-PSA XML, which describe how a system fails, and lessons,
 * whose blocks describe how it works. On import a Reader collects the definitions from all the
 * files into tables, and only then does a Folder follow the references and turn each top gate's
 * failure formula into a success block. On export a Writer goes the other way, turning a
 * structure's block into named failure gates, which exportFaultTree() prunes and writes out. Both
 * directions rest on the same duality: at least m of n fail exactly when fewer than n-m+1 work. A
 * fault found during import is thrown as Refused and becomes one error line.
 */
#include "structure/OpenPsa.h"

#include <QHash>
#include <QSet>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>
#include <functional>

namespace structure {

namespace {

// ---------------------------------------------------------------------------------------------
// Reading: the file's definitions, as written.

// Where a definition or a reference stands: which file, which line.
struct Place {
    // Index into the list of files being read, not a file number for the user.
    int file = 0;
    qint64 line = 0;
};

// One node of a failure formula. References stay plain names here because the definition may come
// later or in another file; the Folder resolves them once reading is done.
struct Formula {
    enum class Op { And, Or, Atleast, Not, Gate, Basic, House, Event, Constant };
    // Event is a reference that does not say what it names; Gate, Basic and House do, and each of
    // those is looked up in its own table only.
    Op op = Op::Constant;
    int min = 0;         // Atleast
    bool value = false;  // Constant
    QString name;        // references
    Place at;
    std::vector<Formula> args;
};

struct GateDef {
    Formula formula;
    QString label;
    Place at;
};
// Here q is the probability of failure, checked to lie in 0..1 while reading. The lesson stores
// the complement.
struct BasicDef {
    double q = 0;
    QString label;
    Place at;
};
// True means that the failure surely occurs, false that it surely does not.
struct HouseDef {
    bool value = false;
    Place at;
};

// Deeper nesting than any real model has; it bounds the reader's recursion.
constexpr int kMaxDepth = 200;
// Blocks the import may build once shared gates are repeated in each place they are used.
constexpr qint64 kMaxBlocks = 4'000'000;

// Thrown by Reader::refuse() from any depth of reading or folding and caught in importOpenPsa(),
// so the functions between need no error returns.
struct Refused {
    QString line;
};

// Reads one model from one or more files: a definition in any file serves a reference in any
// other, so a tree and its basic events may come apart.
class Reader {
public:
    // Only a reference to the files is kept, so they must outlive the reader, and also the Folder,
    // which still calls where() for its messages.
    explicit Reader(const std::vector<OpenPsaFile>& files) : files_(files) {}

    QString title;
    QHash<QString, GateDef> gates;
    // A QHash has no useful order, so this list decides the order of the structures in the lesson.
    std::vector<QString> gateOrder;  // in the order of the files
    QHash<QString, BasicDef> basics;
    QHash<QString, HouseDef> houses;
    // Gates missing from this set are the top gates. Names from untyped event references go in as
    // well; one that turns out to be a basic or house event matches no gate, because the kinds
    // share one set of names.
    QSet<QString> usedAsInput;  // names a gate formula refers to

    void read() {
        // The model's own name wins over a fault tree's, whichever file gives it.
        QString treeTitle;
        // The loop variable is a member because here() stamps it on each Place. After the loop it
        // is one past the last file, so at() must not be used below; the final refusal therefore
        // carries no place.
        for (file_ = 0; file_ < int(files_.size()); ++file_) {
            // Each file gets a fresh XML reader, while the tables of definitions carry over from
            // file to file.
            xml_.emplace(files_[std::size_t(file_)].xml);
            while (!xml_->atEnd()) {
                const auto token = xml_->readNext();
                if (token == QXmlStreamReader::DTD) refuse(at() + QStringLiteral("a document type declaration is not supported"));
                if (token == QXmlStreamReader::EntityReference) refuse(at() + QStringLiteral("entity references are not supported"));
                if (token == QXmlStreamReader::StartElement) {
                    if (xml_->name() != QLatin1String("opsa-mef"))
                        refuse(at() + QStringLiteral("the root element is <%1>, not <opsa-mef>").arg(xml_->name()));
                    // The first file with a non-empty model name gives the title; later ones do
                    // not replace it.
                    if (title.isEmpty()) title = xml_->attributes().value(QLatin1String("name")).toString();
                    readModel(treeTitle);
                }
            }
            // atEnd() is also true after a parse error, so the loop stops on malformed XML just as
            // on a finished file; this call tells the two apart.
            checkError();
        }
        if (title.isEmpty()) title = treeTitle;
        if (gates.isEmpty())
            refuse(files_.size() == 1 ? QStringLiteral("the file defines no fault-tree gate")
                                      : QStringLiteral("no file defines a fault-tree gate"));
    }

    // "line N: ", after the file's name when it has one.
    QString where(const Place& p) const {
        const QString& name = files_[std::size_t(p.file)].name;
        return name.isEmpty() ? QStringLiteral("line %1: ").arg(p.line) : QStringLiteral("%1: line %2: ").arg(name).arg(p.line);
    }
    // Gives the reader's present position. Once the children of an element have been read that is
    // its end tag, so checks made that late use a saved Place instead.
    QString at() const { return where(here()); }
    [[noreturn]] static void refuse(const QString& line) { throw Refused{line}; }

private:
    const std::vector<OpenPsaFile>& files_;
    int file_ = 0;
    std::optional<QXmlStreamReader> xml_;
    // Number of elements now open. Each method that loops over nextChild() raises it before the
    // loop and lowers it afterwards, and the limit test in nextChild() relies on that.
    int depth_ = 0;

    Place here() const { return {file_, xml_->lineNumber()}; }

    void checkError() {
        if (xml_->hasError()) refuse(at() + xml_->errorString());
    }

    // Moves to the next child element of the current one; false at its end.
    bool nextChild() {
        // After true, the caller must consume the child up to its end tag, by skip(), text() or a
        // loop of its own. Otherwise the child's end tag would be taken for the parent's and the
        // rest of the parent would be misread.
        while (!xml_->atEnd()) {
            const auto token = xml_->readNext();
            if (token == QXmlStreamReader::StartElement) {
                // The root counts as level 1, so with the limit at 200 an element on level 200 is
                // read and one on level 201 is refused. This is what bounds the recursion of
                // readFormula().
                if (depth_ >= kMaxDepth) refuse(at() + QStringLiteral("elements nested deeper than %1").arg(kMaxDepth));
                return true;
            }
            if (token == QXmlStreamReader::EndElement) return false;
            if (token == QXmlStreamReader::EntityReference) refuse(at() + QStringLiteral("entity references are not supported"));
            // Comments and white space between elements fall through and are passed over; other
            // text is refused, so nothing written there is lost unnoticed.
            if (token == QXmlStreamReader::Characters && !xml_->isWhitespace())
                refuse(at() + QStringLiteral("unexpected text in <%1>").arg(xml_->name()));
        }
        checkError();
        refuse(at() + QStringLiteral("the file ends too early"));
    }

    // Reads the current element's text-only content (a label).
    QString text() {
        // Markup inside a label is dropped rather than reported. simplified() then joins a label
        // spread over several lines into one.
        const QString t = xml_->readElementText(QXmlStreamReader::SkipChildElements);
        checkError();
        return t.simplified();
    }
    void skip() {
        xml_->skipCurrentElement();
        checkError();
    }

    QString nameOf(const QString& what) {
        // Definitions and references both get their names here, so both are trimmed alike and "
        // pump " finds "pump".
        const QString name = xml_->attributes().value(QLatin1String("name")).toString().trimmed();
        if (name.isEmpty()) refuse(at() + QStringLiteral("<%1> has no name").arg(what));
        return name;
    }

    [[noreturn]] void unsupported() { refuse(at() + QStringLiteral("<%1> is not supported").arg(xml_->name())); }

    void readModel(QString& treeTitle) {
        ++depth_;
        while (nextChild()) {
            const auto n = xml_->name();
            if (n == QLatin1String("define-fault-tree")) {
                // The caller's string is shared by all files, so the first non-empty fault tree
                // name is the one kept.
                if (treeTitle.isEmpty()) treeTitle = xml_->attributes().value(QLatin1String("name")).toString();
                readContainer(true);
            } else if (n == QLatin1String("model-data")) {
                // Passing false makes a gate inside model-data unsupported; basic and house events
                // are accepted in both containers.
                readContainer(false);
            } else if (n == QLatin1String("label") || n == QLatin1String("attributes")) {
                skip();
            } else {
                unsupported();
            }
        }
        --depth_;
    }

    void readContainer(bool faultTree) {
        ++depth_;
        while (nextChild()) {
            const auto n = xml_->name();
            if (n == QLatin1String("define-gate") && faultTree) readGate();
            else if (n == QLatin1String("define-basic-event")) readBasic();
            else if (n == QLatin1String("define-house-event")) readHouse();
            else if (n == QLatin1String("label") || n == QLatin1String("attributes")) skip();
            else unsupported();
        }
        --depth_;
    }

    // A second definition of a name is refused; when the first stands in another file, the line
    // names it too.
    void checkNew(const QString& kind, const QString& name) {
        // Gates, basic events and house events share one set of names, so all three tables are
        // searched. That is why an untyped event reference can match at most one definition.
        std::optional<Place> first;
        if (const auto g = gates.constFind(name); g != gates.constEnd()) first = g->at;
        else if (const auto b = basics.constFind(name); b != basics.constEnd()) first = b->at;
        else if (const auto h = houses.constFind(name); h != houses.constEnd()) first = h->at;
        if (!first) return;
        QString line = at() + QStringLiteral("%1 \"%2\": the name is defined twice").arg(kind, name);
        if (first->file != file_)
            line += QStringLiteral(" (first in %1, line %2)").arg(files_[std::size_t(first->file)].name).arg(first->line);
        refuse(line);
    }

    void readGate() {
        const QString name = nameOf(QStringLiteral("define-gate"));
        checkNew(QStringLiteral("gate"), name);
        GateDef g;
        // Taken before the children are read, so that later messages about this gate point to its
        // opening tag.
        g.at = here();
        bool have = false;
        ++depth_;
        while (nextChild()) {
            const auto n = xml_->name();
            if (n == QLatin1String("label")) { g.label = text(); continue; }
            if (n == QLatin1String("attributes")) { skip(); continue; }
            // Tested before the second formula is read, so the message points to where that one
            // starts. Labels and attributes may stand before or after the formula.
            if (have) refuse(at() + QStringLiteral("gate \"%1\" has more than one formula").arg(name));
            g.formula = readFormula(name);
            have = true;
        }
        --depth_;
        if (!have) refuse(at() + QStringLiteral("gate \"%1\" has no formula").arg(name));
        // Nothing is checked here about the gates the formula refers to, not even a reference to
        // itself; missing names and cycles come to light when the Folder follows the references.
        gates.insert(name, std::move(g));
        gateOrder.push_back(name);
    }

    // Calls itself for each input of an operator. The gate's name is passed down only for use in
    // messages.
    Formula readFormula(const QString& gate) {
        using Op = Formula::Op;
        Formula f;
        f.at = here();
        const auto n = xml_->name();
        // A copy, because the name handed out by the XML reader does not last once it moves on,
        // and the messages below are built after the children have been read.
        const QString element = n.toString();
        const auto attrs = xml_->attributes();
        auto reference = [&](Op op) {
            f.op = op;
            f.name = nameOf(element);
            // Only gates can be tops, so references that name a basic or house event outright need
            // not be recorded.
            if (op == Op::Gate || op == Op::Event) usedAsInput.insert(f.name);
            ++depth_;
            // Besides refusing content, this call consumes the reference's end tag. Without it the
            // loop reading the enclosing formula would take that tag for its own end and drop the
            // remaining inputs.
            if (nextChild()) refuse(at() + QStringLiteral("<%1> inside a reference").arg(xml_->name()));
            --depth_;
        };
        if (n == QLatin1String("gate")) reference(Op::Gate);
        else if (n == QLatin1String("basic-event")) reference(Op::Basic);
        else if (n == QLatin1String("house-event")) reference(Op::House);
        else if (n == QLatin1String("event")) reference(Op::Event);
        else if (n == QLatin1String("constant")) {
            f.op = Op::Constant;
            f.value = readBool(attrs.value(QLatin1String("value")).toString(), element);
            skip();
        } else if (n == QLatin1String("and") || n == QLatin1String("or") || n == QLatin1String("atleast") ||
                   n == QLatin1String("not")) {
            f.op = n == QLatin1String("and") ? Op::And : n == QLatin1String("or") ? Op::Or
                 : n == QLatin1String("not") ? Op::Not : Op::Atleast;
            if (f.op == Op::Atleast) {
                bool ok = false;
                // A missing min reads as empty text, which fails to convert just as a misspelt
                // number does, so both are refused here.
                f.min = attrs.value(QLatin1String("min")).toInt(&ok);
                if (!ok) refuse(at() + QStringLiteral("gate \"%1\": <atleast> needs a whole number min").arg(gate));
            }
            ++depth_;
            while (nextChild()) f.args.push_back(readFormula(gate));
            --depth_;
            const int count = int(f.args.size());
            // Uses the saved place, since the reader now stands at the operator's end tag.
            if (count == 0) refuse(where(f.at) + QStringLiteral("gate \"%1\": <%2> has no inputs").arg(gate, element));
            if (f.op == Op::Not && count != 1)
                refuse(where(f.at) + QStringLiteral("gate \"%1\": <not> takes one input, not %2").arg(gate).arg(count));
            // With 3 inputs, min may be 1, 2 or 3: min 0 would always occur and min 4 never could.
            if (f.op == Op::Atleast && (f.min < 1 || f.min > count))
                refuse(where(f.at) + QStringLiteral("gate \"%1\": <atleast min=\"%2\"> over %3 inputs")
                                         .arg(gate).arg(f.min).arg(count));
        } else {
            refuse(at() + QStringLiteral("gate \"%1\": <%2> is not supported").arg(gate, element));
        }
        return f;
    }

    bool readBool(const QString& v, const QString& element) {
        // Only these exact spellings count; "1" or "True" is refused.
        if (v == QLatin1String("true")) return true;
        if (v == QLatin1String("false")) return false;
        refuse(at() + QStringLiteral("<%1> needs value=\"true\" or \"false\"").arg(element));
    }

    void readBasic() {
        const QString name = nameOf(QStringLiteral("define-basic-event"));
        checkNew(QStringLiteral("basic event"), name);
        BasicDef b;
        b.at = here();
        bool have = false;
        ++depth_;
        while (nextChild()) {
            const auto n = xml_->name();
            if (n == QLatin1String("label")) { b.label = text(); continue; }
            if (n == QLatin1String("attributes")) { skip(); continue; }
            // The same test catches an expression other than a plain number and a second
            // expression after the first.
            if (have || n != QLatin1String("float"))
                refuse(at() + QStringLiteral("basic event \"%1\": expression <%2> is not supported").arg(name, n));
            bool ok = false;
            const QString v = xml_->attributes().value(QLatin1String("value")).toString();
            b.q = v.toDouble(&ok);
            // Written as a negated range test so that NaN, for which every comparison is false, is
            // refused too.
            if (!ok || !(b.q >= 0 && b.q <= 1))
                refuse(at() + QStringLiteral("basic event \"%1\": probability \"%2\" is not a number in 0..1").arg(name, v));
            skip();
            have = true;
        }
        --depth_;
        if (!have) refuse(at() + QStringLiteral("basic event \"%1\" has no probability").arg(name));
        basics.insert(name, b);
    }

    void readHouse() {
        const QString name = nameOf(QStringLiteral("define-house-event"));
        checkNew(QStringLiteral("house event"), name);
        // Unlike a basic event without a probability, a house event without a constant is accepted
        // and stays false.
        HouseDef h{false, here()};
        bool have = false;
        ++depth_;
        while (nextChild()) {
            const auto n = xml_->name();
            if (n == QLatin1String("label") || n == QLatin1String("attributes")) { skip(); continue; }
            if (have || n != QLatin1String("constant"))
                refuse(at() + QStringLiteral("house event \"%1\": <%2> is not supported").arg(name, n));
            h.value = readBool(xml_->attributes().value(QLatin1String("value")).toString(), QStringLiteral("constant"));
            skip();
            have = true;
        }
        --depth_;
        houses.insert(name, h);
    }
};

// ---------------------------------------------------------------------------------------------
// Folding a failure formula into a success block.

// A formula once house events are folded: either a constant (whether the failure occurs) or a
// block that works exactly when the failure does not occur.
struct Folded {
    // When set, the formula is constant and works means nothing: true if the failure surely
    // occurs, false if it surely does not. When empty, works holds the block.
    std::optional<bool> fails;
    Block works;
    qint64 size = 0;  // blocks in works
};

// One Folder serves all top gates, so structures share their element numbers, the results for
// common gates and one block budget. Elements are added at first use, so a basic event that no
// folded gate reaches does not appear in the lesson.
class Folder {
public:
    explicit Folder(const Reader& r) : r_(r) {}

    Lesson lesson;

    Folded gate(const QString& name, const Place& at) {
        const auto memo = done_.constFind(name);
        if (memo != done_.constEnd()) {
            // Reusing a gate copies its whole block, so its full size is charged before the copy.
            // With two basic events in the first gate and each later gate using the one before
            // twice, the sizes run 3, 7, 15 and reach 4,194,303 at the 21st gate, past the limit.
            spend(memo->size, at);
            return *memo;
        }
        const auto def = r_.gates.constFind(name);
        if (def == r_.gates.constEnd())
            Reader::refuse(r_.where(at) + QStringLiteral("gate \"%1\" is not defined").arg(name));
        // The set holds the gates whose folding has begun but not ended. Finished gates are
        // answered from the memo above, so meeting a name here means that the gate leads back to
        // itself.
        if (open_.contains(name))
            Reader::refuse(r_.where(at) + QStringLiteral("gate \"%1\" is part of a cycle").arg(name));
        open_.insert(name);
        Folded f = fold(def->formula);
        open_.remove(name);
        done_.insert(name, f);
        return f;
    }

private:
    const Reader& r_;
    QHash<QString, Folded> done_;
    QSet<QString> open_;
    // Numbers run from 1, the position in lesson.elements plus one, which leaves 0 free to mean
    // not added yet.
    QHash<QString, int> element_;
    qint64 spent_ = 0;

    void spend(qint64 blocks, const Place& at) {
        spent_ += blocks;
        if (spent_ > kMaxBlocks)
            Reader::refuse(r_.where(at) + QStringLiteral("the tree is too large once its shared gates are repeated "
                                                        "(over %1 blocks)").arg(kMaxBlocks));
    }

    static Folded constant(bool fails) { return Folded{fails, Block{}, 0}; }
    Folded block(Block b, qint64 size, const Place& at) {
        // Charges one for the new block alone, since its parts were charged when they were folded.
        // The size, which covers the parts as well, is needed only if the block is later copied.
        spend(1, at);
        return Folded{std::nullopt, std::move(b), size};
    }

    Folded basic(const QString& name, const Place& at) {
        int e = element_.value(name, 0);
        if (e == 0) {
            const BasicDef& def = r_.basics[name];
            Element el;
            el.id = name;
            // The file has one label for each event, so both languages get it.
            el.nameEn = el.nameRu = def.label;
            // From failure to success: q = 0.05 gives p = 0.95.
            el.p = 1.0 - def.q;
            lesson.elements.push_back(el);
            e = int(lesson.elements.size());
            element_.insert(name, e);
        }
        return block(Block::of(e), 1, at);
    }

    Folded fold(const Formula& f) {
        using Op = Formula::Op;
        switch (f.op) {
        case Op::Constant: return constant(f.value);
        case Op::Gate: return gate(f.name, f.at);
        case Op::Basic:
            if (!r_.basics.contains(f.name))
                Reader::refuse(r_.where(f.at) + QStringLiteral("basic event \"%1\" is not defined").arg(f.name));
            return basic(f.name, f.at);
        case Op::House:
            if (!r_.houses.contains(f.name))
                Reader::refuse(r_.where(f.at) + QStringLiteral("house event \"%1\" is not defined").arg(f.name));
            return constant(r_.houses.value(f.name).value);
        case Op::Event:
            if (r_.gates.contains(f.name)) return gate(f.name, f.at);
            if (r_.basics.contains(f.name)) return basic(f.name, f.at);
            if (r_.houses.contains(f.name)) return constant(r_.houses.value(f.name).value);
            Reader::refuse(r_.where(f.at) + QStringLiteral("event \"%1\" is not defined").arg(f.name));
        case Op::Not: {
            Folded a = fold(f.args.front());
            // A constant input is flipped instead of being wrapped, so no block is ever built
            // around a constant.
            if (a.fails) return constant(!*a.fails);
            // The negated failure occurs exactly when the input works, so the result works exactly
            // when the input's block does not.
            return block(Block::negation(std::move(a.works)), a.size + 1, f.at);
        }
        case Op::And:
        case Op::Or:
        case Op::Atleast: break;
        }
        // "At least m of n fail": and is m = n, or is m = 1. Inputs that surely fail count
        // towards m; inputs that surely do not drop out.
        int m = f.op == Op::And ? int(f.args.size()) : f.op == Op::Or ? 1 : f.min;
        std::vector<Block> parts;
        // Starts at one for the block that will join the parts.
        qint64 size = 1;
        for (const Formula& a : f.args) {
            Folded x = fold(a);
            if (x.fails) {
                // In "at least 2 of true, a, b" the constant lowers m to 1, leaving "at least 1 of
                // a, b". A false input is dropped and m stays, so "and" with a false input ends
                // with m > n and never occurs.
                if (*x.fails) --m;
                continue;
            }
            size += x.size;
            parts.push_back(std::move(x.works));
        }
        const int n = int(parts.size());
        // These two tests also settle the case where no input is left. Past them 1 <= m <= n
        // holds, so there is at least one part and k below lies in 1..n.
        if (m <= 0) return constant(true);
        if (m > n) return constant(false);
        // A single remaining input stands for the whole gate, so the one counted for a joining
        // block is taken off again and nothing more is charged.
        if (n == 1) return Folded{std::nullopt, std::move(parts.front()), size - 1};
        // Fails when at least m of n fail = works when at least n-m+1 of n work.
        const int k = n - m + 1;
        // With three inputs, "or" has m = 1 and k = 3, a series; "and" has m = 3 and k = 1, a
        // parallel; "at least 2" has k = 2, a vote.
        if (k == n) return block(Block::series(std::move(parts)), size, f.at);
        if (k == 1) return block(Block::parallel(std::move(parts)), size, f.at);
        return block(Block::vote(k, std::move(parts)), size, f.at);
    }
};

}  // namespace

// The file gets no name, so messages begin with "line N:" alone.
OpenPsaImport importOpenPsa(const QByteArray& xml) { return importOpenPsa({OpenPsaFile{QString(), xml}}); }

OpenPsaImport importOpenPsa(const std::vector<OpenPsaFile>& files) {
    OpenPsaImport out;
    const QString mib = QString::number(kOpenPsaMaxBytes / (1024 * 1024));
    qsizetype total = 0;
    for (const OpenPsaFile& f : files) {
        // Sizes are checked before any parsing, for each file and then for the sum, so splitting a
        // model over several files does not raise the limit.
        if (f.xml.size() > kOpenPsaMaxBytes) {
            out.error = (f.name.isEmpty() ? QString() : f.name + QStringLiteral(": ")) +
                        QStringLiteral("the file is larger than %1 MiB").arg(mib);
            return out;
        }
        total += f.xml.size();
    }
    if (files.empty()) out.error = QStringLiteral("no file to read");
    if (total > kOpenPsaMaxBytes) out.error = QStringLiteral("the files are larger than %1 MiB together").arg(mib);
    if (!out.error.isEmpty()) return out;
    try {
        // The Folder needs the complete tables, so reading must finish first. It refers to the
        // reader, which must stay alive until folding ends.
        Reader r(files);
        r.read();
        Folder folder(r);
        // The same lesson to which folding appends its elements, so the element numbers in the
        // blocks stay right.
        Lesson& lesson = folder.lesson;
        lesson.title = r.title.isEmpty() ? QStringLiteral("Fault tree") : r.title;
        for (const QString& name : r.gateOrder) {
            // Each gate that no formula refers to becomes a structure of its own, so one model may
            // give several.
            if (r.usedAsInput.contains(name)) continue;
            const GateDef& def = r.gates[name];
            Folded top = folder.gate(name, def.at);
            // A constant has no block, so it cannot be the logic of a structure. An "or" with a
            // house event set to true ends here, for example.
            if (top.fails)
                Reader::refuse(r.where(def.at) + QStringLiteral("top event \"%1\" is always %2 once house events are set")
                                                     .arg(name, *top.fails ? QStringLiteral("true") : QStringLiteral("false")));
            Structure s;
            s.id = name;
            s.nameEn = s.nameRu = def.label;
            s.logic = std::move(top.works);
            lesson.structures.push_back(std::move(s));
        }
        // There is at least one gate and each is used by another, so following users must come
        // round in a circle. Nothing has been folded yet, and folding the gates now runs into that
        // circle and refuses with a gate's name.
        if (lesson.structures.empty()) {
            // Every gate feeds another: find the cycle and name it.
            for (const QString& name : r.gateOrder) folder.gate(name, r.gates[name].at);
            Reader::refuse(QStringLiteral("no top event: every gate is an input of another"));
        }
        out.lesson = std::move(lesson);
    } catch (const Refused& refused) {
        out.error = refused.line;
        // The message may quote text from the file, so line breaks become spaces to keep it on one
        // line.
        out.error.replace(QLatin1Char('\n'), QLatin1Char(' '));
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Writing.

namespace {

// One input of a gate: a constant, a basic event or a gate, by name.
struct Input {
    // True and False say whether the failure surely occurs; they have no name of their own and are
    // written as house events.
    enum class Kind { False, True, Basic, Gate } kind = Kind::False;
    QString name;
};

struct GateOut {
    QString name;
    QString op;  // and, or, atleast, not
    // Set for atleast only; the other operators leave it at 0.
    int min = 0;
    std::vector<Input> inputs;
};

// Simple paths of a network beyond this many, or a search longer than this, give way to the
// unrolled reachability.
constexpr int kMaxPaths = 256;
// A search can wander through many dead ends while finding few paths, so the number of paths alone
// would not limit its time.
constexpr qint64 kMaxPathSteps = 200'000;

class Writer {
public:
    // The top gate's name first, then every element's, so that gates never rename an element.
    Writer(const Lesson& lesson, const QString& top) : lesson_(lesson) {
        // If the structure and an element are both called "bridge", the gate keeps the name and
        // the element becomes "bridge-2".
        topName = unique(top.isEmpty() ? QStringLiteral("top") : top);
        for (int e = 1; e <= int(lesson.elements.size()); ++e) {
            const QString id = lesson.elements[std::size_t(e - 1)].id;
            elementNames_.insert(e, unique(id.isEmpty() ? QStringLiteral("e%1").arg(e) : id));
            elementByName_.insert(elementNames_.value(e), e);
        }
    }

    QString topName;

    // Gives 0 for a name that belongs to no element.
    int elementOf(const QString& name) const { return elementByName_.value(name); }

    // In order of definition: a gate is added only after its inputs exist, so it stands after
    // every gate it uses. The pruning in exportFaultTree() depends on this.
    std::vector<GateOut> gates;

    QString unique(QString wanted) {
        // Only ASCII letters and digits, "_" and "-" survive. The id "насос" becomes "_____", then
        // "x_____" because a name must start with a letter, and a second id of five Cyrillic
        // letters becomes "x_____-2".
        for (QChar& c : wanted)
            if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('_') && c != QLatin1Char('-'))
                c = QLatin1Char('_');
        if (wanted.isEmpty() || !wanted.front().isLetter()) wanted.prepend(QLatin1String("x"));
        QString name = wanted;
        for (int i = 2; names_.contains(name); ++i) name = wanted + QLatin1Char('-') + QString::number(i);
        names_.insert(name);
        return name;
    }

    QString elementName(int e) {
        auto it = elementNames_.constFind(e);
        // The answer is the same for every use of an element, so all references and its later
        // definition agree.
        if (it != elementNames_.constEnd()) return *it;
        const QString name = unique(QStringLiteral("e%1").arg(e));  // an element the lesson does not list
        elementNames_.insert(e, name);
        elementByName_.insert(name, e);
        return name;
    }

    // Failure of a block, as one input.
    Input fails(const Block& b) {
        // Series and parallel change places when turned into failure: a series fails when any part
        // fails, a parallel only when all do.
        switch (b.kind) {
        case Block::Kind::Element: return {Input::Kind::Basic, elementName(b.element)};
        case Block::Kind::Series: return atLeast(1, inputsOf(b.parts));
        case Block::Kind::Parallel: return all(inputsOf(b.parts));
        case Block::Kind::Vote: {
            std::vector<Input> in = inputsOf(b.parts);
            // Works with k of n means fails once n-k+1 have failed: for 3 of 4, two failures are
            // enough.
            const int m = int(in.size()) - b.k + 1;
            return atLeast(m, std::move(in));
        }
        case Block::Kind::Not: return negate(fails(b.parts.front()));
        case Block::Kind::Network: return networkFails(b.network);
        }
        return {};
    }

    Input any(std::vector<Input> in) { return atLeast(1, std::move(in)); }
    Input all(std::vector<Input> in) {
        // The size is taken before the vector is moved, as the order in which call arguments are
        // evaluated is not fixed. For an empty list the result is True, on which networkFails()
        // relies.
        const int n = int(in.size());
        return atLeast(n, std::move(in));
    }

private:
    const Lesson& lesson_;
    QSet<QString> names_;
    QHash<int, QString> elementNames_;
    QHash<QString, int> elementByName_;

    std::vector<Input> inputsOf(const std::vector<Block>& parts) {
        std::vector<Input> in;
        for (const Block& p : parts) in.push_back(fails(p));
        return in;
    }

    Input define(QString op, int min, std::vector<Input> in) {
        GateOut g;
        // The number follows the count of gates, but an element may already be called "g1"; the
        // gate is then "g1-2".
        g.name = unique(QStringLiteral("g%1").arg(gates.size() + 1));
        g.op = std::move(op);
        g.min = min;
        g.inputs = std::move(in);
        gates.push_back(std::move(g));
        return {Input::Kind::Gate, gates.back().name};
    }

    Input negate(Input a) {
        if (a.kind == Input::Kind::False) return {Input::Kind::True, {}};
        if (a.kind == Input::Kind::True) return {Input::Kind::False, {}};
        return define(QStringLiteral("not"), 0, {std::move(a)});
    }

    // Occurs when at least m of the inputs occur; constants folded.
    Input atLeast(int m, std::vector<Input> in) {
        // The counterpart of the constant handling in Folder::fold(): inputs that surely occur
        // lower m, those that surely do not are dropped. Gates therefore never have constant
        // inputs, and a gate is defined only for two or more inputs.
        std::vector<Input> rest;
        for (Input& x : in) {
            if (x.kind == Input::Kind::True) --m;
            else if (x.kind != Input::Kind::False) rest.push_back(std::move(x));
        }
        const int n = int(rest.size());
        if (m <= 0) return {Input::Kind::True, {}};
        if (m > n) return {Input::Kind::False, {}};
        if (n == 1) return rest.front();
        if (m == 1) return define(QStringLiteral("or"), 0, std::move(rest));
        if (m == n) return define(QStringLiteral("and"), 0, std::move(rest));
        return define(QStringLiteral("atleast"), m, std::move(rest));
    }

    // The element sets of the network's simple paths, or nothing when there are too many.
    static std::optional<std::vector<Elements>> simplePaths(const Network& n) {
        std::vector<Elements> paths;
        // Marks the junctions on the path being walked, which keeps it from visiting one twice.
        std::vector<char> on(std::size_t(std::max(n.junctions, 0)), 0);
        qint64 steps = 0;
        bool tooMany = false;
        std::function<void(int, Elements)> walk = [&](int j, Elements got) {
            if (tooMany) return;
            if (++steps > kMaxPathSteps) { tooMany = true; return; }
            // A path ends at the output and is never continued through it.
            if (j == n.output) {
                paths.push_back(got);
                // Exactly 256 paths are still accepted; the 257th gives up the search.
                if (int(paths.size()) > kMaxPaths) tooMany = true;
                return;
            }
            on[std::size_t(j)] = 1;
            for (const Wire& w : n.wires) {
                // Wires conduct both ways, so each end leads to the other. A wire from a junction
                // to itself is dropped below, since that junction is already marked.
                const int other = w.from == j ? w.to : w.to == j ? w.from : -1;
                if (other < 0 || other >= n.junctions || on[std::size_t(other)]) continue;
                Elements next = got;
                next.insert(w.element);
                walk(other, next);
            }
            // Cleared on the way back, so that other paths may pass through this junction.
            on[std::size_t(j)] = 0;
        };
        if (n.input >= 0 && n.input < n.junctions) walk(n.input, Elements{});
        if (tooMany) return std::nullopt;
        std::sort(paths.begin(), paths.end());
        // A path that contains all the elements of a kept one adds nothing, because whenever it
        // works the kept one does too: {1, 2} makes {1, 2, 3} redundant. Repeated sets, as from
        // parallel wires with the same element, go the same way.
        std::vector<Elements> minimal;
        for (const Elements& p : paths)
            if (std::none_of(minimal.begin(), minimal.end(), [&](const Elements& m) { return m.isSubsetOf(p); }))
                minimal.push_back(p);
        return minimal;
    }

    Input networkFails(const Network& n) {
        // With one junction as both ends the network always conducts, so it never fails.
        if (n.input == n.output) return {Input::Kind::False, {}};
        if (auto paths = simplePaths(n)) {
            // Fails when every minimal path has a failed element.
            std::vector<Input> cut;
            for (const Elements& p : *paths) {
                std::vector<Input> any;
                for (int e : p.members()) any.push_back({Input::Kind::Basic, elementName(e)});
                // Paths {1, 2} and {3} give "(1 or 2) and 3": a path is broken by any one of its
                // elements, the network only when all paths are. With no path at all the list
                // stays empty and all() returns True.
                cut.push_back(atLeast(1, std::move(any)));
            }
            return all(std::move(cut));
        }
        // Unreached[j] after step t: unreached before, and for every wire into j its other end
        // unreached before or its element failed. The output is reached within junctions-1 steps.
        std::vector<Input> unreached(std::size_t(n.junctions), Input{Input::Kind::True, {}});
        // Before the first step only the input is reached; every other junction starts as surely
        // unreached.
        unreached[std::size_t(n.input)] = {Input::Kind::False, {}};
        for (int step = 1; step < n.junctions; ++step) {
            // A step reads only the values of the step before, and next collects the new ones.
            std::vector<Input> next = unreached;
            for (int j = 0; j < n.junctions; ++j) {
                if (j == n.input) continue;
                std::vector<Input> terms{unreached[std::size_t(j)]};
                for (const Wire& w : n.wires) {
                    const int other = w.to == j ? w.from : w.from == j ? w.to : -1;
                    if (other < 0 || other == j || other >= n.junctions) continue;
                    // Constants keep the early steps small. For a junction joined to the input by
                    // element 1, the wire's term is "false or 1", which folds to 1, and the
                    // junction's own earlier True drops out, so no gate is defined.
                    terms.push_back(any({unreached[std::size_t(other)], {Input::Kind::Basic, elementName(w.element)}}));
                }
                next[std::size_t(j)] = all(std::move(terms));
            }
            unreached = std::move(next);
        }
        return unreached[std::size_t(n.output)];
    }
};

// Constants are written as references to the two house events whose names are passed in; the
// caller must define those that were used.
void writeInput(QXmlStreamWriter& w, const Input& in, const QString& always, const QString& never) {
    switch (in.kind) {
    case Input::Kind::Basic: w.writeEmptyElement(QStringLiteral("basic-event")); break;
    case Input::Kind::Gate: w.writeEmptyElement(QStringLiteral("gate")); break;
    case Input::Kind::True:
    case Input::Kind::False: w.writeEmptyElement(QStringLiteral("house-event")); break;
    }
    w.writeAttribute(QStringLiteral("name"), in.kind == Input::Kind::True    ? always
                                             : in.kind == Input::Kind::False ? never
                                                                             : in.name);
}

}  // namespace

QByteArray exportFaultTree(const Lesson& lesson, int structure) {
    if (structure < 0 || structure >= int(lesson.structures.size())) return {};
    const Structure& s = lesson.structures[std::size_t(structure)];
    Writer writer(lesson, s.id);
    const QString top = writer.topName;
    const Input failure = writer.fails(s.logic);
    // The unrolled reachability defines gates the output never needs: keep only what the top
    // uses, so that every gate written has a user and the top stays the only top.
    QSet<QString> needed;
    std::vector<int> elements;
    // Records what one reference needs: a gate by name, or an element by number, which may come up
    // many times.
    auto use = [&](const Input& in) {
        if (in.kind == Input::Kind::Gate) needed.insert(in.name);
        if (in.kind == Input::Kind::Basic) elements.push_back(writer.elementOf(in.name));
    };
    use(failure);
    std::vector<const GateOut*> kept;
    // Users of a gate stand after it in the list, so going backwards meets all of them before the
    // gate itself, and one pass settles what is needed.
    for (auto g = writer.gates.rbegin(); g != writer.gates.rend(); ++g) {
        if (!needed.contains(g->name)) continue;
        // Put at the front to restore the order of definition. The pointers stay valid because no
        // gate is defined after this point.
        kept.insert(kept.begin(), &*g);
        for (const Input& in : g->inputs) use(in);
    }
    std::sort(elements.begin(), elements.end());
    // An element used by several gates must be defined only once; the reader above refuses a
    // second definition of a name.
    elements.erase(std::unique(elements.begin(), elements.end()), elements.end());
    // Names go through unique() here as well, so an element already called "always-occurs" keeps
    // its name and its meaning.
    const QString always = writer.unique(QStringLiteral("always-occurs"));
    const QString never = writer.unique(QStringLiteral("never-occurs"));
    // The whole failure may itself be constant, in which case no gate mentions it and the loop
    // below would miss it.
    bool needTrue = failure.kind == Input::Kind::True, needFalse = failure.kind == Input::Kind::False;
    for (const GateOut* g : kept)
        for (const Input& in : g->inputs) {
            needTrue = needTrue || in.kind == Input::Kind::True;
            needFalse = needFalse || in.kind == Input::Kind::False;
        }

    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("opsa-mef"));
    w.writeStartElement(QStringLiteral("define-fault-tree"));
    w.writeAttribute(QStringLiteral("name"), top);
    w.writeStartElement(QStringLiteral("define-gate"));
    w.writeAttribute(QStringLiteral("name"), top);
    if (!s.nameEn.isEmpty()) w.writeTextElement(QStringLiteral("label"), s.nameEn);
    // The top gate holds just one reference, to a gate, a basic event or a house event. It
    // therefore exists under the structure's name even when the logic is a single element.
    writeInput(w, failure, always, never);
    w.writeEndElement();
    for (const GateOut* g : kept) {
        w.writeStartElement(QStringLiteral("define-gate"));
        w.writeAttribute(QStringLiteral("name"), g->name);
        w.writeStartElement(g->op);
        if (g->op == QLatin1String("atleast")) w.writeAttribute(QStringLiteral("min"), QString::number(g->min));
        for (const Input& in : g->inputs) writeInput(w, in, always, never);
        w.writeEndElement();
        w.writeEndElement();
    }
    for (int e : elements) {
        // A block may use a number outside the lesson's list. Such an element has no entry, so it
        // gets no label and the default reliability.
        const Element* el = e >= 1 && e <= int(lesson.elements.size()) ? &lesson.elements[std::size_t(e - 1)] : nullptr;
        const double p = el && el->p ? *el->p : lesson.defaults.p;
        w.writeStartElement(QStringLiteral("define-basic-event"));
        w.writeAttribute(QStringLiteral("name"), writer.elementName(e));
        if (el && !el->nameEn.isEmpty()) w.writeTextElement(QStringLiteral("label"), el->nameEn);
        w.writeEmptyElement(QStringLiteral("float"));
        // Seventeen significant digits bring back exactly the same double when read. The value is
        // the failure probability, so p = 0.9 is written as 0.099999999999999978.
        w.writeAttribute(QStringLiteral("value"), QString::number(1.0 - p, 'g', 17));
        w.writeEndElement();
    }
    // A house event is defined only if something refers to it, so most logic without constants
    // leaves both out.
    for (const auto& [name, needed, value] :
         {std::tuple{always, needTrue, QStringLiteral("true")}, std::tuple{never, needFalse, QStringLiteral("false")}}) {
        if (!needed) continue;
        w.writeStartElement(QStringLiteral("define-house-event"));
        w.writeAttribute(QStringLiteral("name"), name);
        w.writeEmptyElement(QStringLiteral("constant"));
        w.writeAttribute(QStringLiteral("value"), value);
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

}  // namespace structure
