#pragma once

#include "platform/db/Connection.h"
#include "platform/db/Value.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>

#include <utility>

namespace ld::db {
class Transaction;
}

// The demonstration data of a new client database: a supervisor who can log
// in, two companies with their head offices, branches, cost centres and
// switches, their charts, assets and opening balances, and the rights that
// let the supervisor open them.
namespace ld::masterdata {

inline constexpr const char* kDemoSupervisorLogin = "supervisor";
inline constexpr const char* kDemoGroupLogin = "administradores";
// The first company works by batch, without branches or cost centres.
inline constexpr int kDemoCompany = 1;
inline constexpr int kDemoBranch = 1;
// The second company controls branches and cost centres: its head office
// (branch 1) with cost centre 1 "ADM", and branch 2 with cost centre 2
// "VENDAS"; every analytic account is linked to both branches and both
// cost centres.
inline constexpr int kDemoBranchesCompany = 2;
inline constexpr int kDemoSecondBranch = 2;
inline constexpr int kDemoSecondCostCentre = 2;

// The demonstration chart's accounts that the journal and the statements
// of the demonstration name, by classified code. Both companies have the
// same chart (five grades, mask 0.0.0.0.00000).
namespace demo_chart {
inline constexpr const char* kCaixa = "1.01.001.0001.00001";
inline constexpr const char* kBanco = "1.01.001.0001.00002";
inline constexpr const char* kDuplicatas = "1.01.002.0001.00001";
inline constexpr const char* kVeiculos = "1.02.001.0001.00001";
inline constexpr const char* kMoveis = "1.02.001.0001.00002";
inline constexpr const char* kDepreciacaoVeiculos = "1.02.001.0002.00001";
inline constexpr const char* kFornecedores = "2.01.001.0001.00001";
inline constexpr const char* kSalariosAPagar = "2.01.001.0002.00001";
inline constexpr const char* kFgtsARecolher = "2.01.001.0002.00002";
inline constexpr const char* kCsllARecolher = "2.01.001.0003.00001";
inline constexpr const char* kIrpjARecolher = "2.01.001.0003.00002";
inline constexpr const char* kLucrosAcumulados = "2.03.002.0001.00001";
inline constexpr const char* kPrejuizosAcumulados = "2.03.002.0001.00002";
inline constexpr const char* kResultadoExercicio = "2.03.002.0001.00003";
inline constexpr const char* kReceitaOperacional = "3.01.001";
inline constexpr const char* kVendas = "3.01.001.0001.00001";
inline constexpr const char* kServicos = "3.01.001.0001.00002";
inline constexpr const char* kCustoDasVendas = "3.02.001";
inline constexpr const char* kCmv = "3.02.001.0001.00001";
inline constexpr const char* kDespesasOperacionais = "3.03.001";
inline constexpr const char* kAlugueis = "3.03.001.0001.00001";
inline constexpr const char* kDepreciacoes = "3.03.001.0001.00002";
inline constexpr const char* kSalarios = "3.03.001.0001.00003";
inline constexpr const char* kEncargos = "3.03.001.0001.00004";
inline constexpr const char* kProvisaoCs = "3.04.001.0001.00001";
inline constexpr const char* kProvisaoIr = "3.04.001.0001.00002";
} // namespace demo_chart

struct DemoData {
  int groupId = 0;
  int supervisorId = 0;
  int companyId = 0;         // kDemoCompany
  int branchesCompanyId = 0; // kDemoBranchesCompany
};

// A password the login dialog accepts: 1 to 10 characters, none of them a
// control character.
bool isUsableDemoPassword(const QString& password);

// A new random password of 10 letters and digits (look-alikes left out).
QString generateDemoPassword();

// Writes the demonstration data into a new database, in one transaction:
// the group "administradores" (supervisors, with every right of the menus),
// its member "supervisor" with the given password (stored as its hash, three
// attempts before lock-out), and the two companies: 1 "EMPRESA
// DEMONSTRAÇÃO LTDA" (head office in São Paulo, by batch) and 2 "COMERCIAL
// DEMONSTRAÇÃO FILIAIS LTDA" (head office in São Paulo, a branch in
// Campinas, branches and cost centres controlled). Each gets the switches of
// a new company, the chart of five grades in classified codes (vehicles at a
// 20% rate with two assets, and their depreciation account with the
// assets' twins; accumulated profit, accumulated loss and the year's result
// in the equity), the analytic accounts' links, balanced opening balances
// for the exercise of `today`, and the group's access to its branches.
// Throws std::invalid_argument for a password the login dialog could not
// take, and the database's error when the data cannot be written (a
// database that has them already, say).
DemoData createDemoData(db::Connection& connection, const QString& supervisorPassword,
                        QDate today = QDate::currentDate());

// Runs one stored procedure of the demonstration's set-up with the inputs
// given (the others null) and returns the output named, or null.
using DemoParams = QList<std::pair<QString, db::Value>>;
db::Value callDemoProcedure(db::Connection& connection, db::Transaction& transaction, const QString& name,
                            const DemoParams& params, const QString& result = QString());

// The reduced codes (ID_PLANO) of a company's accounts by classified code.
QMap<QString, int> demoAccountIds(db::Connection& connection, db::Transaction& transaction, int company);

} // namespace ld::masterdata
