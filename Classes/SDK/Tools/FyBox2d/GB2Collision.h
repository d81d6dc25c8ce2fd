#pragma once

class b2Contact;

namespace gbox2d {

// One contact event as handed to contact handlers; valid only while they run.
class GB2Collision {
public:
    explicit GB2Collision(b2Contact* contact = nullptr) : m_contact(contact) {}
    virtual ~GB2Collision() = default;

    virtual b2Contact* getContact() const { return m_contact; }
    virtual void setContact(b2Contact* contact) { m_contact = contact; }

private:
    b2Contact* m_contact;
};

}  // namespace gbox2d
