// Taking a fuzz input apart into the pieces a target needs; every read is bounded by the input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size) : p_(data), left_(size) {}

    size_t Left() const { return left_; }
    uint8_t Byte() {
        if (!left_) return 0;
        --left_;
        return *p_++;
    }
    uint16_t U16() { return static_cast<uint16_t>(Byte() | (Byte() << 8)); }
    uint32_t U32() { return U16() | (static_cast<uint32_t>(U16()) << 16); }
    // Up to n bytes.
    std::string Bytes(size_t n) {
        if (n > left_) n = left_;
        std::string s(reinterpret_cast<const char*>(p_), n);
        p_ += n;
        left_ -= n;
        return s;
    }
    std::string Rest() { return Bytes(left_); }

private:
    const uint8_t* p_;
    size_t left_;
};

// A broken promise: reported, then a crash, so that the run fails and keeps the input.
#define FUZZ_ASSERT(cond)                                                              \
    do {                                                                               \
        if (!(cond)) {                                                                 \
            std::fprintf(stderr, "%s:%d: broken promise: %s\n", __FILE__, __LINE__, #cond); \
            std::abort();                                                              \
        }                                                                              \
    } while (0)
