/*
 * Decides where each computed value comes from. Compute builds one lookup per element and hands it
 * to its later steps, which call a getter with the property id, the matching record field and a
 * default. A getter takes the declared value only if its kind fits and leaves the rest to
 * fallback. The lookup owns neither pointer, so the style and the parent's record must outlive it;
 * both may be null.
 */
#pragma once
// What the parts of Compute share: the value lookup over the element's declared style.

#include "Glimra.CssProperties.h"
#include "Glimra.Style.h"

using P = TGlimraCssProperties;

// The value lookup: the style's own value of the matching kind; else, for an inherited property
// or an explicit inherit, the parent's field (the default without a parent); else the default.
class TGlimraValueLookup {
public:
    TGlimraValueLookup(TGlimraStyle* style, const P* parent) : m_style(style), m_parent(parent) {}

    // Null stands for a missing style as well as an undeclared property, so callers need one test.
    // An explicit inherit is returned as a value, and fallback checks for it.
    const TGlimraPropertyValue* own(int32_t id) const {
        if (!m_style)
            return nullptr;
        const TGlimraPropertyValue& value = m_style->GetProperty(id);
        return value.Kind == pvkNone ? nullptr : &value;
    }

    template <typename T>
    T fallback(int32_t id, bool inherited, T P::*field, const T& initial) const {
        // A declared value of the wrong kind also arrives here and is treated as if it were
        // undeclared.
        const TGlimraPropertyValue* value = own(id);
        if (value && value->Kind == pvkInherit)
            inherited = true;
        return inherited && m_parent ? m_parent->*field : initial;
    }

    uint8_t Int(int32_t id, bool inherited, uint8_t P::*field, uint8_t initial) const {
        const TGlimraPropertyValue* value = own(id);
        // The range check comes before the narrowing cast: 300 would otherwise wrap to 44 and pass
        // for a different keyword.
        if (value && value->Kind == pvkInteger && value->IntValue >= 0 && value->IntValue < 256)
            return uint8_t(value->IntValue);
        return fallback(id, inherited, field, initial);
    }

    int32_t Int32(int32_t id, bool inherited, int32_t P::*field, int32_t initial) const {
        const TGlimraPropertyValue* value = own(id);
        if (value && value->Kind == pvkInteger)
            return value->IntValue;
        return fallback(id, inherited, field, initial);
    }

    TGlimraCssLength Length(int32_t id, bool inherited, TGlimraCssLength P::*field,
                            const TGlimraCssLength& initial) const {
        const TGlimraPropertyValue* value = own(id);
        if (value && value->Kind == pvkLength)
            return value->Length;
        return fallback(id, inherited, field, initial);
    }

    TGlimraWebColor Color(int32_t id, bool inherited, TGlimraWebColor P::*field,
                          TGlimraWebColor initial) const {
        const TGlimraPropertyValue* value = own(id);
        if (value && value->Kind == pvkColor)
            return value->Color;
        return fallback(id, inherited, field, initial);
    }

    std::string Text(int32_t id, bool inherited, std::string P::*field,
                     const std::string& initial) const {
        const TGlimraPropertyValue* value = own(id);
        if (value && value->Kind == pvkText)
            return value->Text;
        return fallback(id, inherited, field, initial);
    }

    float Number(int32_t id, bool inherited, float P::*field, float initial) const {
        const TGlimraPropertyValue* value = own(id);
        if (value && value->Kind == pvkNumber)
            return value->NumberValue;
        return fallback(id, inherited, field, initial);
    }

    TGlimraStyle* style() const { return m_style; }
    const P* parent() const { return m_parent; }

private:
    TGlimraStyle* m_style;
    const P* m_parent;
};
