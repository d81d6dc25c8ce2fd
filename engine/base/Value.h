/*
 * Wraps plain values as Ref objects so that they can travel wherever a Ref pointer is expected.
 * Each value is set at construction and has no setter. `create` returns an autoreleased object, so
 * a caller that keeps it beyond the frame must retain it.
 */
#pragma once

#include <string>

#include "engine/base/Ref.h"

namespace engine {

// Boxed values, passed through notifications, timed callbacks and property lists.
class Bool : public Ref {
public:
    static Bool* create(bool value);
    bool getValue() const { return m_value; }

private:
    // Private, so outside code has to go through `create` and cannot put a counted object on the
    // stack.
    explicit Bool(bool value) : m_value(value) {}
    bool m_value;
};

class Integer : public Ref {
public:
    static Integer* create(int value);
    int getValue() const { return m_value; }

private:
    explicit Integer(int value) : m_value(value) {}
    int m_value;
};

class Float : public Ref {
public:
    static Float* create(float value);
    float getValue() const { return m_value; }

private:
    explicit Float(float value) : m_value(value) {}
    float m_value;
};

// A text object; `intValue`/`floatValue`/`boolValue` read it the way property lists store numbers.
class String : public Ref {
public:
    static String* create(const std::string& text);
    static String* createWithFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

    const std::string& getString() const { return m_text; }
    // Points into this object's own text, so it is valid only while the object lives.
    const char* getCString() const { return m_text.c_str(); }
    // Counts bytes, so a UTF-8 "é" has length 2.
    int length() const { return static_cast<int>(m_text.size()); }
    int intValue() const;
    float floatValue() const;
    double doubleValue() const;
    bool boolValue() const;
    bool isEqual(const String* other) const { return other && other->m_text == m_text; }

private:
    explicit String(std::string text) : m_text(std::move(text)) {}
    std::string m_text;
};

}  // namespace engine
