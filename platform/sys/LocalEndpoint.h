// Window messages between programs of the same user, in place of posting messages to another
// program's window found by its class name: each program that takes messages listens on a
// local socket named after it in the user's runtime folder. The socket is accessible to its
// owner only, and a sender is accepted only when it runs as the same user.
#pragma once

#include "platform/win/WinTypes.h"

#include <QObject>
#include <QString>

#include <functional>
#include <initializer_list>
#include <vector>

class QLocalServer;

// The socket path of `name` ("LED Vexalo" gives <runtime>/led-vexalo.sock) in the user's private
// runtime folder (RuntimeFolder.h); empty when that folder is refused.
QString LocalEndpointPath(const QString& name);

class LocalEndpoint : public QObject {
public:
    using Handler = std::function<void(UINT message, WPARAM wParam, LPARAM lParam)>;

    // Takes only the listed messages; anything else is dropped.
    LocalEndpoint(const QString& name, std::initializer_list<UINT> accepted, Handler handler,
                  QObject* parent = nullptr);
    ~LocalEndpoint() override;

    // False when the socket could not be made.
    bool IsListening() const;

private:
    void OnConnection();

    QLocalServer* m_server;
    std::vector<UINT> m_accepted;
    Handler m_handler;
};

// True when a program listens on `name`.
bool LocalEndpointExists(const QString& name);

// Sends one message to the program listening on `name` and returns without waiting for it to
// be handled; false when nobody listens.
bool PostToLocalEndpoint(const QString& name, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
