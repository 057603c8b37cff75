#pragma once

// Vectors and matrices of the fitting engines, the error code they share, and small helpers.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace thermex::fit::numeric {

// A handle to shared storage: copies share the elements, so a routine handed a vector or a
// matrix changes the caller's elements in place. Constness is deep: a const handle reads only.
// Element access is unchecked, as in the engines' own loops; the index bounds the routines are
// given must lie inside the storage.
template <typename Element>
class SharedArray {
public:
    SharedArray() : storage_(std::make_shared<std::vector<Element>>()) {}

    Element& operator[](int index) { return (*storage_)[static_cast<std::size_t>(index)]; }
    const Element& operator[](int index) const { return (*storage_)[static_cast<std::size_t>(index)]; }

    // For hot loops; invalidated by resizing through any handle.
    Element* data() { return storage_->data(); }
    const Element* data() const { return storage_->data(); }

    int size() const { return static_cast<int>(storage_->size()); }
    bool empty() const { return storage_->empty(); }

    // Keeps the elements up to the new length; new elements are value-initialised (0 for numbers).
    void resize(int count) { storage_->resize(static_cast<std::size_t>(count)); }
    void clear() { storage_->clear(); }

private:
    std::shared_ptr<std::vector<Element>> storage_;
};

using TVECTOR = SharedArray<double>;
using TINTVECTOR = SharedArray<std::int32_t>;
// Rows, each a TVECTOR; element (i, j) is row i, column j.
using TMATRIX = SharedArray<TVECTOR>;

// Largest upper index that DIMVECTOR, DIMINTVECTOR and DIMMATRIX accept.
inline constexpr int MAXSIZE = 32767;
// Smallest pivot magnitude the solvers accept (2^-52).
inline constexpr double MACHEP = 2.220446049250313e-16;

// Error codes; one code is shared by every routine of the engines.
inline constexpr std::int32_t MATOK = 0;
inline constexpr std::int32_t OPTOK = 0;
inline constexpr std::int32_t MATNONCONV = -1;
inline constexpr std::int32_t OPTNONCONV = -1;
inline constexpr std::int32_t MATSING = -2;
inline constexpr std::int32_t OPTSING = -2;
inline constexpr std::int32_t MATERRDIM = -3;
inline constexpr std::int32_t MATNOTPD = -4;
inline constexpr std::int32_t OPTBIGLAMBDA = -5;
inline constexpr std::int32_t NLMAXPAR = -6;
inline constexpr std::int32_t NLNULLPAR = -7;

void SETERRCODE(std::int32_t ErrCode);
std::int32_t MATHERR();

// Ub out of 0..MAXSIZE empties the vector; otherwise it gets indices 0..Ub, existing elements
// kept and new ones 0.
void DIMVECTOR(TVECTOR& V, int Ub);
void DIMINTVECTOR(TINTVECTOR& V, int Ub);
// Either bound out of 0..MAXSIZE empties the matrix; otherwise rows 0..Ub1, columns 0..Ub2.
void DIMMATRIX(TMATRIX& A, int Ub1, int Ub2);

void FSWAP(double& X, double& Y);

}  // namespace thermex::fit::numeric
