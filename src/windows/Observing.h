#pragma once
// A window shows the program's session and sends it commands; made alone (a test, a tool), it
// shows a session of its own.
#include <memory>

#include "session/Session.h"

class Observing {
public:
    session::Session& session() const { return *session_; }

protected:
    explicit Observing(session::Session* shared)
        : own_(shared ? nullptr : std::make_unique<session::Session>()), session_(shared ? shared : own_.get()) {}

private:
    std::unique_ptr<session::Session> own_;
    session::Session* session_;
};
