#pragma once
// A set of elements of any size. Elements are numbered from 1, as a lesson numbers them; the set
// grows as elements are added, and two sets are equal when they hold the same elements, whatever
// room either has.
#include <QtGlobal>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace structure {

class Elements {
public:
    Elements() = default;
    // Elements 1..count.
    static Elements all(int count);
    static Elements of(std::initializer_list<int> elements);
    // The elements of a small set given as a bit mask (bit e-1 stands for element e).
    static Elements fromMask(std::uint64_t mask);

    bool contains(int element) const;
    void insert(int element);
    void erase(int element);
    void flip(int element);

    int count() const;
    bool empty() const { return words_.empty(); }
    // The greatest element, 0 for the empty set.
    int last() const;
    // In ascending order.
    std::vector<int> members() const;
    bool isSubsetOf(const Elements& other) const;
    bool intersects(const Elements& other) const;
    // Elements 1..64 as a bit mask.
    std::uint64_t mask() const { return words_.empty() ? 0 : words_[0]; }

    Elements& operator|=(const Elements& other);
    Elements& operator&=(const Elements& other);
    Elements& operator-=(const Elements& other);  // difference
    friend Elements operator|(Elements a, const Elements& b) { return a |= b; }
    friend Elements operator&(Elements a, const Elements& b) { return a &= b; }
    friend Elements operator-(Elements a, const Elements& b) { return a -= b; }
    bool operator==(const Elements& other) const { return words_ == other.words_; }
    // Fewer elements first, then by the elements in ascending order: the order lists are shown in.
    bool operator<(const Elements& other) const;

    std::size_t hash() const;

private:
    void trim();
    std::vector<std::uint64_t> words_;  // no trailing zero word, so equal sets are equal vectors
};

}  // namespace structure
