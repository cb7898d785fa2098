#pragma once

#include "platform/db/Connection.h"

#include <QDate>
#include <QString>

// The demonstration data of a new client database: a supervisor who can log
// in, one company with its head office and switches, and the rights that let
// the supervisor open it.
namespace ld::masterdata {

inline constexpr const char* kDemoSupervisorLogin = "supervisor";
inline constexpr const char* kDemoGroupLogin = "administradores";
inline constexpr int kDemoCompany = 1;
inline constexpr int kDemoBranch = 1;

struct DemoData {
  int groupId = 0;
  int supervisorId = 0;
  int companyId = 0;
};

// A password the login dialog accepts: 1 to 10 characters, none of them a
// control character.
bool isUsableDemoPassword(const QString& password);

// A new random password of 10 letters and digits (look-alikes left out).
QString generateDemoPassword();

// Writes the demonstration data into a new database, in one transaction:
// the group "administradores" (supervisors, with every right of the menus),
// its member "supervisor" with the given password (stored as its hash, three
// attempts before lock-out), the company 1 "EMPRESA DEMONSTRAÇÃO LTDA" with
// its head office 1 "MATRIZ" and the switches a new company gets, its chart
// of five grades (vehicles at a 20% rate with two assets, and their
// depreciation account with the assets' twins), the analytic accounts'
// links to the head office and cost centre 1, balanced opening balances for
// the exercise, and the group's access to that branch. Throws std::invalid_argument for a password
// the login dialog could not take, and the database's error when the data
// cannot be written (a database that has them already, say).
DemoData createDemoData(db::Connection& connection, const QString& supervisorPassword,
                        QDate today = QDate::currentDate());

} // namespace ld::masterdata
