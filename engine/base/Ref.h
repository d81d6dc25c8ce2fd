#pragma once

namespace engine {

// Reference-counted base of every engine object. A new object starts with one reference,
// owned by whoever created it; `autorelease()` hands that reference to the pool, which
// gives it back at the end of the frame.
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    void release();
    Ref* autorelease();
    unsigned getReferenceCount() const { return m_referenceCount; }

protected:
    Ref() = default;

private:
    unsigned m_referenceCount = 1;
};

// Member-function pointers the engine calls back through: a target plus one of these.
class Node;
using SEL_SCHEDULE = void (Ref::*)(float);
using SEL_CallFunc = void (Ref::*)();
using SEL_CallFuncN = void (Ref::*)(Node*);
using SEL_CallFuncO = void (Ref::*)(Ref*);
using SEL_MenuHandler = void (Ref::*)(Ref*);

}  // namespace engine

#define schedule_selector(SELECTOR) static_cast<engine::SEL_SCHEDULE>(&SELECTOR)
#define callfunc_selector(SELECTOR) static_cast<engine::SEL_CallFunc>(&SELECTOR)
#define callfuncN_selector(SELECTOR) static_cast<engine::SEL_CallFuncN>(&SELECTOR)
#define callfuncO_selector(SELECTOR) static_cast<engine::SEL_CallFuncO>(&SELECTOR)
#define menu_selector(SELECTOR) static_cast<engine::SEL_MenuHandler>(&SELECTOR)
