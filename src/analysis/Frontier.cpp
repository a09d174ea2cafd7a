// The frontier walk. Wires are taken in order; before each, the state is the partition of the
// frontier (the junctions touched that still have wires to come, plus the input and the output,
// kept to the end) into the groups joined by working wires so far, and the value of every element
// already decided that a later wire carries again. Equal states of a level are one state; the
// number of states, not of elements, is what the walk costs, so they are packed into a few 64-bit
// words and found again through one open-addressing table per level.
#include "analysis/Frontier.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <queue>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace analysis::frontier {

using structure::Network;
using structure::Wire;

namespace {

// Zero-filled memory straight from the system, asked to be backed by large pages: the states,
// their tables and the figures over them are touched at random, hundreds of megabytes of them on
// a large network, and with small pages nearly every touch also walks the page tables. Fresh
// memory is zero, so a table needs no clearing of its own.
template <class T>
class Pages {
public:
    Pages() = default;
    explicit Pages(std::size_t count) : count_(count) {
        if (count == 0) return;
        bytes_ = count * sizeof(T);
#ifdef __linux__
        constexpr std::size_t kLarge = std::size_t(1) << 21;
        if (bytes_ >= kLarge) {
            // Taken a large page wider and trimmed to large-page bounds, so that every part of it can be one.
            bytes_ = (bytes_ + kLarge - 1) & ~(kLarge - 1);
            void* raw = mmap(nullptr, bytes_ + kLarge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (raw == MAP_FAILED) throw std::bad_alloc();
            const auto start = reinterpret_cast<std::uintptr_t>(raw);
            const std::uintptr_t aligned = (start + kLarge - 1) & ~std::uintptr_t(kLarge - 1);
            if (aligned > start) munmap(raw, aligned - start);
            if (const std::uintptr_t tail = start + kLarge - aligned) munmap(reinterpret_cast<void*>(aligned + bytes_), tail);
            data_ = reinterpret_cast<T*>(aligned);
            madvise(data_, bytes_, MADV_HUGEPAGE);
            mapped_ = true;
            return;
        }
#endif
        data_ = static_cast<T*>(std::calloc(count, sizeof(T)));
        if (!data_) throw std::bad_alloc();
    }
    Pages(Pages&& o) noexcept { swap(o); }
    Pages& operator=(Pages&& o) noexcept {
        Pages(std::move(o)).swap(*this);
        return *this;
    }
    ~Pages() {
        if (!data_) return;
#ifdef __linux__
        if (mapped_) {
            munmap(data_, bytes_);
            return;
        }
#endif
        std::free(data_);
    }
    T* data() const { return data_; }
    std::size_t size() const { return count_; }
    T& operator[](std::size_t i) const { return data_[i]; }
    void swap(Pages& o) noexcept {
        std::swap(data_, o.data_);
        std::swap(count_, o.count_);
        std::swap(bytes_, o.bytes_);
        std::swap(mapped_, o.mapped_);
    }

private:
    T* data_ = nullptr;
    std::size_t count_ = 0, bytes_ = 0;
    bool mapped_ = false;
};

// Pages of at least this many states at a time hold the steps.
constexpr std::size_t kStepsAtOnce = std::size_t(1) << 23;

}  // namespace

struct Memory {
    // The steps of every level, each level's in one piece.
    std::vector<Pages<Step>> steps;
    std::size_t used = 0;  // of the last piece
    Step* take(std::size_t count) {
        if (steps.empty() || steps.back().size() - used < count) {
            steps.emplace_back(std::max(count, kStepsAtOnce));
            used = 0;
        }
        used += count;
        return steps.back().data() + (used - count);
    }
    // reliability()'s buffers, grown as needed and kept: fresh memory costs more than the passes.
    Pages<double> kept, stretch, next, here, reach, reachNext;
};

namespace {

// At least `count` places, the contents kept only where asked.
void fit(Pages<double>& buffer, std::size_t count) {
    if (buffer.size() < count) buffer = Pages<double>(count);
}

// Junctions ranked breadth first from a start; the input and the output rank before every other
// junction (they stay in the frontier anyway), junctions the search does not reach come last.
std::vector<int> ranks(const Network& net, int start) {
    std::vector<std::vector<int>> touching(std::size_t(net.junctions));
    for (const Wire& w : net.wires) {
        touching[std::size_t(w.from)].push_back(w.to);
        touching[std::size_t(w.to)].push_back(w.from);
    }
    std::vector<int> rank(std::size_t(net.junctions), INT_MAX);
    rank[std::size_t(net.input)] = rank[std::size_t(net.output)] = -1;
    int next = 0;
    std::queue<int> queue;
    auto search = [&](int from) {
        queue.push(from);
        while (!queue.empty()) {
            const int j = queue.front();
            queue.pop();
            for (int o : touching[std::size_t(j)])
                if (rank[std::size_t(o)] == INT_MAX) {
                    rank[std::size_t(o)] = next++;
                    queue.push(o);
                }
        }
    };
    search(start);
    for (const Wire& w : net.wires)
        if (rank[std::size_t(w.from)] == INT_MAX) {
            rank[std::size_t(w.from)] = next++;
            search(w.from);
        }
    return rank;
}

// A junction's wires are walked when its last end has been reached: the frontier is then the
// reached junctions with wires still to come.
std::vector<Wire> byRank(const Network& net, const std::vector<int>& rank) {
    std::vector<Wire> out = net.wires;
    auto ends = [&](const Wire& w) {
        const int a = rank[std::size_t(w.from)], b = rank[std::size_t(w.to)];
        return std::pair(std::max(a, b), std::min(a, b));
    };
    std::stable_sort(out.begin(), out.end(), [&](const Wire& a, const Wire& b) { return ends(a) < ends(b); });
    return out;
}

// What an order is likely to cost: the states of a level grow about exponentially with the
// frontier's width and the elements held for later wires.
double cost(const Network& net, const std::vector<Wire>& wires) {
    const int m = int(wires.size());
    std::vector<int> first(std::size_t(net.junctions), m), last(std::size_t(net.junctions), -1);
    int elements = 0;
    for (const Wire& w : wires) elements = std::max(elements, w.element);
    std::vector<int> firstUse(std::size_t(elements) + 1, m), lastUse(std::size_t(elements) + 1, -1);
    for (int w = 0; w < m; ++w) {
        for (int j : {wires[std::size_t(w)].from, wires[std::size_t(w)].to}) {
            first[std::size_t(j)] = std::min(first[std::size_t(j)], w);
            last[std::size_t(j)] = w;
        }
        const auto e = std::size_t(wires[std::size_t(w)].element);
        firstUse[e] = std::min(firstUse[e], w);
        lastUse[e] = w;
    }
    // Width before each wire, by counting openings and closings.
    std::vector<int> change(std::size_t(m) + 1);
    for (int j = 0; j < net.junctions; ++j)
        if (j != net.input && j != net.output && last[std::size_t(j)] > first[std::size_t(j)]) {
            ++change[std::size_t(first[std::size_t(j)]) + 1];
            --change[std::size_t(last[std::size_t(j)]) + 1];
        }
    for (int e = 1; e <= elements; ++e)
        if (lastUse[std::size_t(e)] > firstUse[std::size_t(e)]) {
            ++change[std::size_t(firstUse[std::size_t(e)]) + 1];
            --change[std::size_t(lastUse[std::size_t(e)]) + 1];
        }
    double total = 0;
    int width = 0;
    for (int w = 0; w < m; ++w) {
        width += change[std::size_t(w)];
        total += std::ldexp(1.0, std::min(width, 1000));
    }
    return total;
}

// The states of one level: packed keys of a fixed number of words, numbered as they come.
class States {
public:
    // Sized for about `expect` states, so that a level seldom grows its table on the way.
    void reset(int words, std::size_t expect = 0) {
        words_ = std::max(words, 1);
        keys_.clear();
        keys_.reserve(expect * std::size_t(words_));
        count_ = 0;
        std::size_t room = 1024;
        while (room < expect * 2) room *= 2;
        slots_.assign(room, -1);
    }
    int size() const { return count_; }
    const std::uint64_t* key(int s) const { return keys_.data() + std::size_t(s) * std::size_t(words_); }

    int insert(const std::uint64_t* k) {
        std::size_t h = hash(k) & (slots_.size() - 1);
        for (;; h = (h + 1) & (slots_.size() - 1)) {
            const int s = slots_[h];
            if (s < 0) break;
            if (same(k, key(s))) return s;
        }
        const int s = count_++;
        keys_.insert(keys_.end(), k, k + words_);
        slots_[h] = s;
        if (std::size_t(count_) * 2 > slots_.size()) grow();
        return s;
    }

private:
    bool same(const std::uint64_t* a, const std::uint64_t* b) const {
        if (words_ == 1) return *a == *b;
        for (int i = 0; i < words_; ++i)
            if (a[i] != b[i]) return false;
        return true;
    }
    std::size_t hash(const std::uint64_t* k) const {
        std::uint64_t h = 0x9E3779B97F4A7C15ull;
        for (int i = 0; i < words_; ++i) {
            h ^= k[i];
            h ^= h >> 33;
            h *= 0xFF51AFD7ED558CCDull;
            h ^= h >> 33;
            h *= 0xC4CEB9FE1A85EC53ull;
            h ^= h >> 33;
        }
        return std::size_t(h);
    }
    void grow() {
        slots_.assign(slots_.size() * 2, -1);
        for (int s = 0; s < count_; ++s) {
            std::size_t h = hash(key(s)) & (slots_.size() - 1);
            while (slots_[h] >= 0) h = (h + 1) & (slots_.size() - 1);
            slots_[h] = s;
        }
    }
    int words_ = 1;
    int count_ = 0;
    std::vector<std::uint64_t> keys_;
    std::vector<int> slots_;
};

// Fixed-width fields packed into 64-bit words, a field never split across two; where each field
// lies is looked up, not divided out.
struct Packing {
    int bits = 1, perWord = 64;
    std::uint64_t mask = 1;
    std::vector<int> word, shift;
    void fit(int widest, int fields) {
        while ((1 << bits) < widest) ++bits;
        perWord = 64 / bits;
        mask = (std::uint64_t(1) << bits) - 1;
        for (int i = 0; i < fields; ++i) {
            word.push_back(i / perWord);
            shift.push_back(i % perWord * bits);
        }
    }
    int words(int fields) const { return std::max(1, (fields + perWord - 1) / perWord); }
    std::uint64_t get(const std::uint64_t* k, int i) const {
        return (k[word[std::size_t(i)]] >> shift[std::size_t(i)]) & mask;
    }
    void put(std::uint64_t* k, int i, std::uint64_t v) const { k[word[std::size_t(i)]] |= v << shift[std::size_t(i)]; }
};

// What a level needs to know, worked out once before any state is taken.
struct Level {
    std::vector<int> frontier;  // junctions before the wire
    int from = 0, to = 0;       // the wire's ends, as places in frontier + fresh junctions
    int input = 0, output = 0;  // places of the input and the output
    bool inputClosed = false, outputClosed = false;  // no wire after this one touches them
    std::vector<int> next;      // per junction of the next frontier: its place here
    std::vector<char> open;     // per junction of the next frontier: a later wire touches it
    std::vector<int> held;      // elements decided earlier that a later wire carries again
    std::vector<int> keep;      // per element held after the wire: its place in held, -1 this wire's
    int value = -1;             // this wire's element's place in held when decided earlier
    // The same in fixed slots of one word (see below): the wire's ends, the slots freed after it,
    // the slots of junctions a later wire touches.
    int slotFrom = 0, slotTo = 0;
    std::vector<int> leaving;
    std::uint64_t openSlots = 0;
};

// A frontier of at most 16 junctions and no held values, as one word: four bits per slot, each
// holding the smallest slot of its junction's group (a free slot holds itself). The input sits in
// slot 0 and the output in slot 1, so the two are joined when slot 1 holds 0. Equal partitions
// give equal words, and joining or dropping a junction is a few operations on the whole word.
constexpr int kSlots = 16;
constexpr std::uint64_t kOnes = 0x1111111111111111ull;
constexpr std::uint64_t kAlone = 0xFEDCBA9876543210ull;  // every slot its own group

int slotGroup(std::uint64_t word, int slot) { return int((word >> (4 * slot)) & 15u); }
// Bit 4i set where slot i holds v.
std::uint64_t holding(std::uint64_t word, int v) {
    std::uint64_t x = word ^ (std::uint64_t(v) * kOnes);
    x |= x >> 1;
    x |= x >> 2;
    return ~x & kOnes;
}
std::uint64_t relabel(std::uint64_t word, std::uint64_t members, int v) {
    const std::uint64_t m = members * 15u;
    return (word & ~m) | (std::uint64_t(v) * kOnes & m);
}
std::uint64_t joinSlots(std::uint64_t word, int a, int b) {
    const int ga = slotGroup(word, a), gb = slotGroup(word, b);
    if (ga == gb) return word;
    return relabel(word, holding(word, std::max(ga, gb)), std::min(ga, gb));
}
// The junction in this slot leaves: the rest of its group keeps the smallest slot left.
std::uint64_t leaveSlot(std::uint64_t word, int slot) {
    const std::uint64_t self = std::uint64_t(1) << (4 * slot);
    if (slotGroup(word, slot) != slot) return relabel(word, self, slot);
    const std::uint64_t rest = holding(word, slot) & ~self;
    return rest ? relabel(word, rest, __builtin_ctzll(rest) / 4) : word;
}


}  // namespace

std::vector<Wire> wireOrder(const Network& net) {
    const auto fromInput = byRank(net, ranks(net, net.input));
    const auto fromOutput = byRank(net, ranks(net, net.output));
    return cost(net, fromOutput) < cost(net, fromInput) ? fromOutput : fromInput;
}

namespace {

// The states of one level when each is one word, numbered as they come, found again through one
// open-addressing table. A place holds a state's number and a tag: 24 bits of its word's hash
// above 8 bits of the level's stamp, so that a new level reuses the table without clearing it and
// a place is taken for the word only when the tag agrees and the word itself does. Eight bytes a
// place keep the table of the widest levels small enough to stay mostly in cache.
class Words {
public:
    void reset(std::size_t expect) {
        words_.clear();
        words_.reserve(expect);
        std::size_t room = 1024;
        while (room < expect * 2) room *= 2;
        use(room);
    }
    int size() const { return int(words_.size()); }
    // Hands over the level's words, taking the other's storage for the next level.
    void swapWords(std::vector<std::uint64_t>& other) { words_.swap(other); }
    static std::uint64_t hash(std::uint64_t k) {
        k ^= k >> 33;
        k *= 0xFF51AFD7ED558CCDull;
        k ^= k >> 33;
        k *= 0xC4CEB9FE1A85EC53ull;
        return k ^ (k >> 33);
    }
    void prefetch(std::uint64_t h) const { __builtin_prefetch(&table_[h & mask_]); }
    int insert(std::uint64_t k, std::uint64_t h) {
        const std::uint32_t tag = (std::uint32_t(h >> 32) & ~kStamps) | stamp_;
        for (std::size_t at = h & mask_;; at = (at + 1) & mask_) {
            Place& place = table_[at];
            if ((place.tag & kStamps) != stamp_) {
                const int s = int(words_.size());
                place = {tag, s};
                words_.push_back(k);
                if (words_.size() * 10 > (mask_ + 1) * 7) grow();
                return s;
            }
            if (place.tag == tag && words_[std::size_t(place.state)] == k) return place.state;
        }
    }

private:
    static constexpr std::uint32_t kStamps = 0xFF;
    struct Place {
        std::uint32_t tag = 0;
        int state = 0;
    };
    // The first `room` places, none of them taken.
    void use(std::size_t room) {
        if (room > table_.size()) {
            table_ = Pages<Place>(room);
            stamp_ = 0;
        }
        mask_ = room - 1;
        if (++stamp_ > kStamps) {
            std::memset(static_cast<void*>(table_.data()), 0, table_.size() * sizeof(Place));
            stamp_ = 1;
        }
    }
    void grow() {
        use((mask_ + 1) * 2);
        for (std::size_t s = 0; s < words_.size(); ++s) {
            const std::uint64_t h = hash(words_[s]);
            std::size_t at = h & mask_;
            while ((table_[at].tag & kStamps) == stamp_) at = (at + 1) & mask_;
            table_[at] = {(std::uint32_t(h >> 32) & ~kStamps) | stamp_, int(s)};
        }
    }
    std::vector<std::uint64_t> words_;
    Pages<Place> table_;
    std::size_t mask_ = 0;
    std::uint32_t stamp_ = 0;
};

// States are taken a batch at a time: their outcomes worked out and the table places they need
// fetched ahead, then looked up in order.
Walk walkNarrow(const std::vector<Level>& levels, Walk out) {
    constexpr int kBatch = 16;
    Words next;
    std::vector<std::uint64_t> here{kAlone};
    out.levels.resize(levels.size());
    out.memory = std::make_shared<Memory>();
    std::uint64_t words[2 * kBatch], hashes[2 * kBatch];
    int verdicts[2 * kBatch];
    for (std::size_t w = 0; w < levels.size(); ++w) {
        const Level& l = levels[w];
        const int states = int(here.size());
        next.reset(here.size());
        // An outcome's word with the leaving junctions gone, or its verdict (kJoined, kBroken).
        auto settle = [&](std::uint64_t word, int& verdict) {
            verdict = 0;
            if (slotGroup(word, 1) == 0) {
                verdict = kJoined;
                return word;
            }
            for (int slot : l.leaving) word = leaveSlot(word, slot);
            if ((l.inputClosed && !(holding(word, 0) & l.openSlots)) ||
                (l.outputClosed && !(holding(word, slotGroup(word, 1)) & l.openSlots)))
                verdict = kBroken;
            return word;
        };
        Step* const steps = out.memory->take(here.size());
        out.levels[w] = {steps, here.size()};
        Step* step = steps;
        for (int first = 0; first < states; first += kBatch) {
            const int count = std::min(kBatch, states - first);
            for (int i = 0; i < count; ++i) {
                const std::uint64_t word = here[std::size_t(first + i)];
                const std::uint64_t joined = joinSlots(word, l.slotFrom, l.slotTo);
                words[2 * i] = settle(word, verdicts[2 * i]);
                if (joined == word) {
                    verdicts[2 * i + 1] = 1;  // the same as the failed outcome
                } else {
                    words[2 * i + 1] = settle(joined, verdicts[2 * i + 1]);
                }
                for (int o = 2 * i; o < 2 * i + 2; ++o)
                    if (verdicts[o] == 0) {
                        hashes[o] = Words::hash(words[o]);
                        next.prefetch(hashes[o]);
                    }
            }
            for (int i = 0; i < count; ++i) {
                const int lo = verdicts[2 * i] ? verdicts[2 * i] : next.insert(words[2 * i], hashes[2 * i]);
                const int v = verdicts[2 * i + 1];
                *step++ = {lo, v == 1 ? lo : v ? v : next.insert(words[2 * i + 1], hashes[2 * i + 1])};
            }
        }
        next.swapWords(here);
    }
    return out;
}

}  // namespace

Walk walk(const Network& net) {
    Walk out;
    out.wires = wireOrder(net);
    const int m = int(out.wires.size());
    const auto& wires = out.wires;
    std::vector<int> lastWire(std::size_t(net.junctions), -1);
    int elements = 0;
    for (int w = 0; w < m; ++w) {
        lastWire[std::size_t(wires[std::size_t(w)].from)] = lastWire[std::size_t(wires[std::size_t(w)].to)] = w;
        elements = std::max(elements, wires[std::size_t(w)].element);
    }
    std::vector<int> lastUse(std::size_t(elements) + 1, -1);
    for (int w = 0; w < m; ++w) lastUse[std::size_t(wires[std::size_t(w)].element)] = w;

    // The levels, and the widest place count any state needs.
    std::vector<Level> levels(static_cast<std::size_t>(m));
    std::vector<int> frontier{net.input, net.output}, held;
    std::vector<char> inFrontier(std::size_t(net.junctions)), seen(std::size_t(elements) + 1);
    inFrontier[std::size_t(net.input)] = inFrontier[std::size_t(net.output)] = 1;
    int widest = 2, fields = 2;
    std::vector<int> slotOf(std::size_t(net.junctions), -1);
    slotOf[std::size_t(net.input)] = 0;
    slotOf[std::size_t(net.output)] = 1;
    unsigned freeSlots = ((1u << kSlots) - 1) & ~3u;
    bool fits = true;  // every frontier in 16 slots, nothing held
    out.decided.assign(std::size_t(m), 0);
    for (int w = 0; w < m; ++w) {
        Level& l = levels[std::size_t(w)];
        const Wire& wire = wires[std::size_t(w)];
        l.frontier = frontier;
        l.held = held;
        std::vector<int> places = frontier;  // with the junctions this wire touches first
        for (int j : {wire.from, wire.to})
            if (!inFrontier[std::size_t(j)]) {
                inFrontier[std::size_t(j)] = 1;
                places.push_back(j);
                fits = fits && freeSlots;
                if (freeSlots) {
                    slotOf[std::size_t(j)] = __builtin_ctz(freeSlots);
                    freeSlots &= freeSlots - 1;
                }
            }
        widest = std::max(widest, int(places.size()));
        auto place = [&](int j) { return int(std::find(places.begin(), places.end(), j) - places.begin()); };
        l.from = place(wire.from);
        l.to = place(wire.to);
        l.input = place(net.input);
        l.output = place(net.output);
        l.slotFrom = std::max(slotOf[std::size_t(wire.from)], 0);
        l.slotTo = std::max(slotOf[std::size_t(wire.to)], 0);
        l.inputClosed = lastWire[std::size_t(net.input)] <= w;
        l.outputClosed = lastWire[std::size_t(net.output)] <= w;
        frontier.clear();
        for (int i = 0; i < int(places.size()); ++i) {
            const int j = places[std::size_t(i)];
            const bool terminal = j == net.input || j == net.output;
            if (terminal || lastWire[std::size_t(j)] > w) {
                frontier.push_back(j);
                l.next.push_back(i);
                l.open.push_back(char(lastWire[std::size_t(j)] > w));
                if (lastWire[std::size_t(j)] > w && slotOf[std::size_t(j)] >= 0) l.openSlots |= std::uint64_t(1) << (4 * slotOf[std::size_t(j)]);
            } else {
                inFrontier[std::size_t(j)] = 0;
                if (slotOf[std::size_t(j)] >= 0) {
                    l.leaving.push_back(slotOf[std::size_t(j)]);
                    freeSlots |= 1u << slotOf[std::size_t(j)];
                }
            }
        }
        const int e = wire.element;
        out.decided[std::size_t(w)] = seen[std::size_t(e)];
        if (seen[std::size_t(e)]) l.value = int(std::find(held.begin(), held.end(), e) - held.begin());
        seen[std::size_t(e)] = 1;
        std::vector<int> after;
        for (int i = 0; i < int(held.size()); ++i)
            if (lastUse[std::size_t(held[std::size_t(i)])] > w) {
                after.push_back(held[std::size_t(i)]);
                l.keep.push_back(i);
            }
        if (l.value < 0 && lastUse[std::size_t(e)] > w) {
            after.push_back(e);
            l.keep.push_back(-1);
        }
        held = std::move(after);
        fields = std::max(fields, int(places.size() + l.held.size()));
        fits = fits && l.held.empty() && l.keep.empty();
    }
    if (fits) return walkNarrow(levels, std::move(out));

    // A state: the group of each frontier junction, numbered by first appearance so that equal
    // partitions pack alike, then one field per held value.
    Packing pack;
    pack.fit(widest, fields);
    auto wordsOf = [&](const Level& l) { return pack.words(int(l.frontier.size() + l.held.size())); };

    States here, next;
    here.reset(m ? wordsOf(levels[0]) : 1);
    {
        std::vector<std::uint64_t> start(std::size_t(m ? wordsOf(levels[0]) : 1));
        pack.put(start.data(), 1, 1);  // the output alone, the input group 0
        here.insert(start.data());
    }
    out.levels.resize(std::size_t(m));
    out.memory = std::make_shared<Memory>();
    std::vector<int> groups(static_cast<std::size_t>(widest)), joined(static_cast<std::size_t>(widest)), stamp(std::size_t(widest), -1),
        renamed(static_cast<std::size_t>(widest));
    std::vector<std::uint64_t> values, key;
    int stampNow = 0;
    for (int w = 0; w < m; ++w) {
        const Level& l = levels[std::size_t(w)];
        const int width = int(l.frontier.size()), places = width + (l.from >= width) + (l.to >= width && l.to != l.from);
        const int nextWidth = int(l.next.size());
        const int nextHeld = int(l.keep.size());
        const int words = pack.words(nextWidth + nextHeld);
        next.reset(words, std::size_t(here.size()) * 2);
        key.assign(std::size_t(words), 0);
        values.assign(l.held.size(), 0);
        Step* const steps = out.memory->take(std::size_t(here.size()));
        out.levels[std::size_t(w)] = {steps, std::size_t(here.size())};

        // Where one outcome of the wire leads from the groups in `joined`.
        auto settle = [&](int wireValue) -> int {
            const int in = joined[std::size_t(l.input)], out = joined[std::size_t(l.output)];
            if (in == out) return kJoined;
            // A group holding a terminal that no later wire touches must still be able to grow.
            bool inGrows = !l.inputClosed, outGrows = !l.outputClosed;
            std::uint64_t* k = key.data();
            std::fill(k, k + words, 0);
            ++stampNow;
            int groupsSeen = 0;
            for (int i = 0; i < nextWidth; ++i) {
                const int g = joined[std::size_t(l.next[std::size_t(i)])];
                if (stamp[std::size_t(g)] != stampNow) {
                    stamp[std::size_t(g)] = stampNow;
                    renamed[std::size_t(g)] = groupsSeen++;
                }
                if (l.open[std::size_t(i)]) {
                    inGrows |= g == in;
                    outGrows |= g == out;
                }
                pack.put(k, i, std::uint64_t(renamed[std::size_t(g)]));
            }
            if (!inGrows || !outGrows) return kBroken;
            for (int i = 0; i < nextHeld; ++i) {
                const int from = l.keep[std::size_t(i)];
                pack.put(k, nextWidth + i, from < 0 ? std::uint64_t(wireValue) : values[std::size_t(from)]);
            }
            return next.insert(k);
        };

        for (int s = 0; s < here.size(); ++s) {
            const std::uint64_t* k = here.key(s);
            for (int i = 0; i < width; ++i) groups[std::size_t(i)] = int(pack.get(k, i));
            for (int i = width; i < places; ++i) groups[std::size_t(i)] = i;  // fresh: alone
            for (int i = 0; i < int(l.held.size()); ++i) values[std::size_t(i)] = pack.get(k, width + i);
            Step& step = steps[std::size_t(s)];
            const int a = groups[std::size_t(l.from)], b = groups[std::size_t(l.to)];
            auto failed = [&] {
                std::copy(groups.begin(), groups.begin() + places, joined.begin());
                return settle(0);
            };
            auto works = [&] {
                for (int i = 0; i < places; ++i) joined[std::size_t(i)] = groups[std::size_t(i)] == b ? a : groups[std::size_t(i)];
                return settle(1);
            };
            if (l.value >= 0) {
                step.lo = step.hi = values[std::size_t(l.value)] ? works() : failed();
            } else {
                step.lo = failed();
                // A wire within one group changes nothing, unless a later wire needs its value.
                const bool heldOn = std::find(l.keep.begin(), l.keep.end(), -1) != l.keep.end();
                step.hi = a == b && !heldOn ? step.lo : works();
            }
        }
        std::swap(here, next);
    }
    return out;
}

namespace {

// What an outcome is worth, given the worth of the next level's states.
double worth(int to, const double* next) { return to >= 0 ? next[to] : to == kJoined ? 1.0 : 0.0; }

// One level backward: each state's chance of being joined from there on.
void backward(const Walk& walk, std::size_t w, const std::vector<double>& p, const double* next, double* here) {
    const auto& steps = walk.levels[w];
    const double pe = p[std::size_t(walk.wires[w].element) - 1];
    if (walk.decided[w]) {
        for (std::size_t s = 0; s < steps.size(); ++s) here[s] = worth(steps[s].lo, next);
        return;
    }
    for (std::size_t s = 0; s < steps.size(); ++s) {
        const double lo = worth(steps[s].lo, next);
        here[s] = lo + pe * (worth(steps[s].hi, next) - lo);
    }
}

}  // namespace

// Backward, each state's chance of being joined from there on; forward, each state's chance of
// being reached, which needs the backward figures of the level below. Those are kept only every
// `stride` levels and worked out again a stretch at a time: three passes over the states instead
// of memory for all of them. The buffers are the walk's, kept for the next call; every place is
// written before it is read.
double reliability(const Walk& walk, const std::vector<double>& p, std::vector<double>* importance) {
    const std::size_t m = walk.levels.size();
    if (importance) importance->assign(p.size(), 0.0);
    if (m == 0) return 0.0;
    Memory& memory = *walk.memory;
    std::size_t widest = 1;
    for (const auto& steps : walk.levels) widest = std::max(widest, steps.size());
    auto states = [&](std::size_t w) { return w < m ? walk.levels[w].size() : 0; };
    // Every stride-th level is kept, a stretch of levels worked out again: the stride that holds
    // the fewest figures in both, near the square root of the levels.
    std::size_t stride = 1, least = SIZE_MAX;
    for (std::size_t tried = 1; importance && tried <= m && tried <= 4 * std::size_t(std::sqrt(double(m))) + 1; ++tried) {
        std::size_t held = 0, longest = 0;
        for (std::size_t first = 0; first < m; first += tried) {
            std::size_t sum = 0;
            for (std::size_t w = first + 1; w <= std::min(first + tried, m); ++w) sum += states(w);
            held += states(first);
            longest = std::max(longest, sum);
        }
        if (held + longest < least) {
            least = held + longest;
            stride = tried;
        }
    }

    // Where each kept level lies in one buffer.
    std::vector<std::size_t> keptAt(m / stride + 2, 0);
    if (importance)
        for (std::size_t c = 0; c * stride < m; ++c) keptAt[c + 1] = keptAt[c] + states(c * stride);
    if (importance) fit(memory.kept, keptAt[(m - 1) / stride + 1]);
    fit(memory.next, widest + 1);
    fit(memory.here, widest + 1);
    double* const kept = memory.kept.data();
    double* next = memory.next.data();
    double* here = memory.here.data();
    for (std::size_t w = m; w-- > 0;) {
        backward(walk, w, p, next, here);
        std::swap(next, here);
        if (importance && w % stride == 0) std::copy_n(next, states(w), kept + keptAt[w / stride]);
    }
    const double r = next[0];
    if (!importance) return r;

    // stretch holds levels first + 1 .. last of one stretch at offsets at[i]; the level past the
    // last has no states, so it is left empty.
    std::size_t room = 0;
    for (std::size_t first = 0; first < m; first += stride) {
        std::size_t sum = 0;
        for (std::size_t w = first + 1; w <= std::min(first + stride, m); ++w) sum += states(w);
        room = std::max(room, sum);
    }
    fit(memory.stretch, room + 1);
    fit(memory.reach, widest + 1);
    fit(memory.reachNext, widest + 1);
    double* reach = memory.reach.data();
    double* reachNext = memory.reachNext.data();
    std::vector<std::size_t> at(stride + 2);
    reach[0] = 1.0;
    for (std::size_t first = 0; first < m; first += stride) {
        const std::size_t last = std::min(first + stride, m), top = last - first;
        for (std::size_t i = 1; i <= top; ++i) at[i + 1] = (i == 1 ? 0 : at[i]) + states(first + i);
        at[1] = 0;
        double* const level = memory.stretch.data();
        if (last < m) std::copy_n(kept + keptAt[last / stride], states(last), level + at[top]);
        for (std::size_t i = top; i-- > 1;) backward(walk, first + i, p, level + at[i + 1], level + at[i]);
        for (std::size_t w = first; w < last; ++w) {
            const auto& steps = walk.levels[w];
            const double* below = level + at[w + 1 - first];
            std::fill_n(reachNext, states(w + 1), 0.0);
            const auto e = std::size_t(walk.wires[w].element) - 1;
            if (walk.decided[w]) {
                for (std::size_t s = 0; s < steps.size(); ++s)
                    if (steps[s].lo >= 0) reachNext[std::size_t(steps[s].lo)] += reach[s];
            } else {
                const double pe = p[e];
                double sum = 0;
                for (std::size_t s = 0; s < steps.size(); ++s) {
                    const double a = reach[s];
                    const int lo = steps[s].lo, hi = steps[s].hi;
                    if (lo >= 0) reachNext[std::size_t(lo)] += a * (1 - pe);
                    if (hi >= 0) reachNext[std::size_t(hi)] += a * pe;
                    sum += a * (worth(hi, below) - worth(lo, below));
                }
                (*importance)[e] += sum;
            }
            std::swap(reach, reachNext);
        }
    }
    return r;
}

bool conducts(const Walk& walk, const structure::Elements& working) {
    int s = 0;
    for (std::size_t w = 0; w < walk.levels.size() && s >= 0; ++w) {
        const Step& step = walk.levels[w][std::size_t(s)];
        s = working.contains(walk.wires[w].element) ? step.hi : step.lo;
    }
    return s == kJoined;
}

}  // namespace analysis::frontier
