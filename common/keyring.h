#pragma once
// Secrets in the system keyring, shared by both programs: one entry per
// (service, key). Each read, write or removal waits for the keyring; a
// keyring that does not answer in time is left alone for the rest of the run.
// Without a keyring (none built in, no session bus, or switched off) every
// call fails quietly and the callers keep the secret for the run only.

#include <QString>

namespace orvane::secretstore {

// False when there is no keyring to talk to.
bool available();
// Tests switch it off so nothing waits on a desktop service.
void setEnabled(bool enabled);

// False when there is no keyring, it refused, or holds nothing under key.
bool read(const QString& service, const QString& key, QString* value);
bool write(const QString& service, const QString& key, const QString& value);
void remove(const QString& service, const QString& key);

// The same with a memory for the run in front of the keyring, for secrets
// the programs ask for once a run (a class code): recall reads the run's
// copy, else the keyring's (then kept for the run); keep and drop change
// both.
bool recall(const QString& service, const QString& key, QString* value);
void keep(const QString& service, const QString& key, const QString& value);
void drop(const QString& service, const QString& key);

} // namespace orvane::secretstore
