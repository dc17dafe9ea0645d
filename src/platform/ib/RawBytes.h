#pragma once

#include <cstring>

// Values at any address of a byte buffer (a Firebird message, a stored row), where they may not
// be aligned for their type.
template <class T>
T ReadRaw(const unsigned char* p)
{
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

// Writes `value` at `p`; returns the address just past it.
template <class T>
unsigned char* WriteRaw(unsigned char* p, T value)
{
    std::memcpy(p, &value, sizeof value);
    return p + sizeof value;
}
