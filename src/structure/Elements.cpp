/*
 * Stores the set as a row of 64-bit words, one bit per element. Operations that can clear bits end
 * in trim(), which keeps the last word nonzero; equality, empty(), last(), isSubsetOf() and hash()
 * rely on that.
 */
#include "structure/Elements.h"

#include <algorithm>
#include <bit>

namespace structure {

namespace {
constexpr int kWordBits = 64;
// Needs element >= 1. Element 64 is the top bit of word 0, element 65 the lowest bit of word 1.
std::size_t wordOf(int element) { return std::size_t(element - 1) / kWordBits; }
std::uint64_t bitOf(int element) { return std::uint64_t(1) << ((element - 1) % kWordBits); }
}  // namespace

Elements Elements::all(int count) {
    Elements s;
    if (count <= 0) return s;
    s.words_.assign(std::size_t(count - 1) / kWordBits + 1, ~std::uint64_t(0));
    // For 70 elements there are two words and the last keeps 6 bits. At 64 the rest is 0 and the
    // full word must stay, as the formula would give 0.
    if (const int rest = count % kWordBits) s.words_.back() = (std::uint64_t(1) << rest) - 1;
    return s;
}

Elements Elements::of(std::initializer_list<int> elements) {
    Elements s;
    for (int e : elements) s.insert(e);
    return s;
}

Elements Elements::fromMask(std::uint64_t mask) {
    Elements s;
    // A zero word would break the rule that the last word is nonzero.
    if (mask) s.words_.push_back(mask);
    return s;
}

bool Elements::contains(int element) const {
    if (element < 1) return false;
    const std::size_t w = wordOf(element);
    return w < words_.size() && (words_[w] & bitOf(element)) != 0;
}

void Elements::insert(int element) {
    Q_ASSERT(element >= 1);
    const std::size_t w = wordOf(element);
    if (w >= words_.size()) words_.resize(w + 1, 0);
    words_[w] |= bitOf(element);
}

void Elements::erase(int element) {
    if (!contains(element)) return;
    words_[wordOf(element)] &= ~bitOf(element);
    trim();
}

void Elements::flip(int element) {
    if (contains(element))
        erase(element);
    else
        insert(element);
}

int Elements::count() const {
    int n = 0;
    for (std::uint64_t w : words_) n += std::popcount(w);
    return n;
}

int Elements::last() const {
    if (words_.empty()) return 0;
    // For {3, 70} this gives 64 + (64 - 58) = 70.
    return int(words_.size() - 1) * kWordBits + (kWordBits - std::countl_zero(words_.back()));
}

std::vector<int> Elements::members() const {
    std::vector<int> out;
    out.reserve(std::size_t(count()));
    // w &= w - 1 drops the lowest set bit, so bits 1010 yield elements 2 and 4.
    for (std::size_t i = 0; i < words_.size(); ++i)
        for (std::uint64_t w = words_[i]; w; w &= w - 1) out.push_back(int(i) * kWordBits + std::countr_zero(w) + 1);
    return out;
}

bool Elements::isSubsetOf(const Elements& other) const {
    // The longer set's last word is nonzero, so it holds an element the other lacks.
    if (words_.size() > other.words_.size()) return false;
    for (std::size_t i = 0; i < words_.size(); ++i)
        if (words_[i] & ~other.words_[i]) return false;
    return true;
}

bool Elements::intersects(const Elements& other) const {
    const std::size_t n = std::min(words_.size(), other.words_.size());
    for (std::size_t i = 0; i < n; ++i)
        if (words_[i] & other.words_[i]) return true;
    return false;
}

Elements& Elements::operator|=(const Elements& other) {
    if (other.words_.size() > words_.size()) words_.resize(other.words_.size(), 0);
    for (std::size_t i = 0; i < other.words_.size(); ++i) words_[i] |= other.words_[i];
    return *this;
}

Elements& Elements::operator&=(const Elements& other) {
    // Elements beyond the shorter set cannot be common.
    words_.resize(std::min(words_.size(), other.words_.size()));
    for (std::size_t i = 0; i < words_.size(); ++i) words_[i] &= other.words_[i];
    trim();
    return *this;
}

Elements& Elements::operator-=(const Elements& other) {
    const std::size_t n = std::min(words_.size(), other.words_.size());
    for (std::size_t i = 0; i < n; ++i) words_[i] &= ~other.words_[i];
    trim();
    return *this;
}

bool Elements::operator<(const Elements& other) const {
    const int a = count(), b = other.count();
    if (a != b) return a < b;
    // At equal size the order is lexicographic: {1, 4} comes before {2, 3}.
    return members() < other.members();
}

std::size_t Elements::hash() const {
    std::size_t h = 0xcbf29ce484222325ull;
    for (std::uint64_t w : words_) h = (h ^ std::size_t(w)) * 0x100000001b3ull;
    return h;
}

// Loops because several words may be empty: erasing 200 from {1, 200} drops three.
void Elements::trim() {
    while (!words_.empty() && words_.back() == 0) words_.pop_back();
}

}  // namespace structure
