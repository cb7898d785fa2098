#include "masterdata/DemoData.h"

#include "framework/base/Password.h"
#include "framework/session/Login.h"
#include "masterdata/CadEmpresa.h"
#include "platform/db/Statement.h"
#include "platform/db/StoredProc.h"
#include "platform/db/Transaction.h"

#include <QRandomGenerator>

#include <stdexcept>

namespace ld::masterdata {

namespace {

// The rights numbers of the main menu's secured entries: the top-level
// menus, "Configurações" and "Listagem", and every command entry.
const int kMenuRights[] = {
    0,    10,   11,   13,   14,   15,   16,   17,   18,   20,   23,   25,   26,   28,   31,
    32,   50,   51,   915,  1030, 1040, 1050, 1051, 4000, 4010, 4020, 4030, 4040, 4050, 4055,
    4060, 4070, 4080, 4090, 4110, 4111, 4120, 4130, 4140, 4141, 4150, 4151, 4152, 4160, 4170,
    4172, 4180, 4181, 4182, 5000, 5001, 5002, 5003, 5004, 5005, 6000, 6001,
    1060, // "Log do sistema"
};

using Params = QList<std::pair<QString, db::Value>>;

db::Value callProc(db::Connection& connection, db::Transaction& tx, const QString& name, const Params& params,
                   const QString& result = QString()) {
  db::StoredProc sp(connection, name);
  for (const auto& [param, value] : params)
    sp.setParam(param, value);
  sp.execute(tx);
  return result.isEmpty() ? db::Value() : sp.value(result);
}

} // namespace

bool isUsableDemoPassword(const QString& password) {
  if (password.isEmpty() || password.size() > fw::kPasswordMaxLength) return false;
  for (QChar c : password)
    if (c.category() == QChar::Other_Control) return false;
  return true;
}

QString generateDemoPassword() {
  static const QString alphabet = QStringLiteral("abcdefghjkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789");
  QString password;
  for (int i = 0; i < fw::kPasswordMaxLength; ++i)
    password += alphabet[QRandomGenerator::system()->bounded(static_cast<int>(alphabet.size()))];
  return password;
}

DemoData createDemoData(db::Connection& connection, const QString& supervisorPassword, QDate today) {
  if (!isUsableDemoPassword(supervisorPassword))
    throw std::invalid_argument("the supervisor's password must have 1 to 10 characters");
  const QDateTime now(today, QTime(8, 0));
  const QDate exercise(today.year(), 1, 1);
  DemoData data;
  db::TransactionGuard tx(connection);

  data.groupId =
      static_cast<int>(callProc(connection, *tx, QStringLiteral("SP_INSERT_USUARIO"),
                                {{QStringLiteral("PID_USUARIO"), 1},
                                 {QStringLiteral("PUS_LOGIN"), QString::fromLatin1(kDemoGroupLogin)},
                                 {QStringLiteral("PUS_NOME"), QStringLiteral("Administradores")},
                                 {QStringLiteral("PUS_SUPER"), QStringLiteral("S")},
                                 {QStringLiteral("PUS_LOCKED"), QStringLiteral("N")},
                                 {QStringLiteral("PUS_LOCKUSER"), QStringLiteral("N")},
                                 {QStringLiteral("PDT_UPDATE"), now}},
                                QStringLiteral("RID_USUARIO"))
                           .toInt());
  data.supervisorId =
      static_cast<int>(callProc(connection, *tx, QStringLiteral("SP_INSERT_USUARIO"),
                                {{QStringLiteral("PID_USUARIO"), 2},
                                 {QStringLiteral("PUS_LOGIN"), QString::fromLatin1(kDemoSupervisorLogin)},
                                 {QStringLiteral("PUS_NOME"), QStringLiteral("Supervisor")},
                                 {QStringLiteral("PUS_SENHA"), fw::HashPassword(supervisorPassword)},
                                 {QStringLiteral("PUS_DUPLIC"), QStringLiteral("N")},
                                 {QStringLiteral("PUS_LOCKUSER"), QStringLiteral("S")},
                                 {QStringLiteral("PUS_LOCKCOUNT"), 3},
                                 {QStringLiteral("PUS_FORCEPASS"), QStringLiteral("N")},
                                 {QStringLiteral("PUS_DAYS"), 0},
                                 {QStringLiteral("PUS_LASTPASS"), now},
                                 {QStringLiteral("PUS_LOCKED"), QStringLiteral("N")},
                                 {QStringLiteral("PUS_SUPER"), QStringLiteral("S")},
                                 {QStringLiteral("PUS_CHANGEPASS"), QStringLiteral("S")},
                                 {QStringLiteral("PUS_GRUPO"), data.groupId},
                                 {QStringLiteral("PDT_UPDATE"), now}},
                                QStringLiteral("RID_USUARIO"))
                           .toInt());
  for (int right : kMenuRights)
    callProc(connection, *tx, QStringLiteral("SP_USER_ACESSO"),
             {{QStringLiteral("PID_USUARIO"), data.groupId},
              {QStringLiteral("PID_ACESSO"), right},
              {QStringLiteral("PAC_PARTIAL"), QStringLiteral("N")},
              {QStringLiteral("PAC_BROWSE"), QStringLiteral("S")},
              {QStringLiteral("PAC_INSERT"), QStringLiteral("S")},
              {QStringLiteral("PAC_EDIT"), QStringLiteral("S")},
              {QStringLiteral("PAC_DELETE"), QStringLiteral("S")}});
  {
    db::Statement props(connection, *tx,
                        QStringLiteral("insert into PROPRIEDADE_USUARIO (ID_USUARIO, DT_UPDATE) "
                                       "values (:ID_USUARIO, :DT_UPDATE)"));
    props.setParam(QStringLiteral("ID_USUARIO"), data.groupId);
    props.setParam(QStringLiteral("DT_UPDATE"), now);
    props.execute(*tx);
  }

  data.companyId = static_cast<int>(
      callProc(connection, *tx, QStringLiteral("SP_INSERT_EMPRESA"),
               {{QStringLiteral("PID_EMPRESA"), kDemoCompany},
                {QStringLiteral("PEM_NOMERAZAO"), QStringLiteral("EMPRESA DEMONSTRAÇÃO LTDA")},
                {QStringLiteral("PEM_FANTASIA"), QStringLiteral("DEMONSTRAÇÃO")},
                {QStringLiteral("PID_USUARIO"), data.supervisorId},
                {QStringLiteral("PDT_UPDATE"), now},
                {QStringLiteral("PEM_EXERCICIO"), exercise}},
               QStringLiteral("RID_EMPRESA"))
          .toInt());
  callProc(connection, *tx, QStringLiteral("SP_INSERT_FILIAL"),
           {{QStringLiteral("PID_EMPRESA"), data.companyId},
            {QStringLiteral("PID_FILIAL"), kDemoBranch},
            {QStringLiteral("PID_USUARIO"), data.supervisorId},
            {QStringLiteral("PDT_UPDATE"), now},
            {QStringLiteral("PFL_NOME"), QStringLiteral("MATRIZ")},
            {QStringLiteral("PFL_CGC"), QStringLiteral("11222333000181")},
            {QStringLiteral("PFL_INSCRICAOESTADUAL"), QStringLiteral("ISENTO")},
            {QStringLiteral("PFL_RESPONSAVEL"), QStringLiteral("SUPERVISOR")},
            {QStringLiteral("PFL_RESPONSAVEL_FUNCAO"), QStringLiteral("203")},
            {QStringLiteral("PFL_RESPONSAVEL_FUNCAO_DESC"), QStringLiteral("DIRETOR")},
            {QStringLiteral("PFL_ENDERECO"), QStringLiteral("RUA DAS FLORES, 100")},
            {QStringLiteral("PFL_BAIRRO"), QStringLiteral("CENTRO")},
            {QStringLiteral("PFL_CEP"), QStringLiteral("01001000")},
            {QStringLiteral("PFL_UF"), QStringLiteral("SP")},
            {QStringLiteral("PFL_MUNICIPIO"), QStringLiteral("SÃO PAULO")},
            {QStringLiteral("PID_PAIS"), 1058},
            {QStringLiteral("PFL_CART_JUCEB"), QStringLiteral("J")},
            {QStringLiteral("PFL_REGIME_TRIBUTARIO"), QStringLiteral("00")},
            {QStringLiteral("PFL_MATRIZ"), QStringLiteral("S")},
            {QStringLiteral("PFL_COD_ENT_REF_EMPRESA"), QStringLiteral("SP")},
            {QStringLiteral("PFL_DT_JUCEB"), exercise},
            {QStringLiteral("PFL_DT_ARQUIVAMENTO"), exercise}});
  // The switches a new company starts with.
  callProc(connection, *tx, QStringLiteral("SP_INSERT_PROPRIEDADES_EMPRESA"),
           {{QStringLiteral("PID_EMPRESA"), data.companyId},
            {QStringLiteral("PPR_FILIAL"), QStringLiteral("N")},
            {QStringLiteral("PPR_CENTRO_CUSTO"), QStringLiteral("N")},
            {QStringLiteral("PPR_PATRIMONIO"), QStringLiteral("S")},
            {QStringLiteral("PPR_CP_AUTOMATICA"), QStringLiteral("S")},
            {QStringLiteral("PPR_PESQ_CODIGO"), QStringLiteral("N")},
            {QStringLiteral("PPR_USAR_LOTE"), QStringLiteral("N")},
            {QStringLiteral("PPR_MOEDA"), QStringLiteral("REAL")},
            {QStringLiteral("PPR_VALOR_MOEDA"), Money::fromInt(1)},
            {QStringLiteral("PPR_SINAL_MOEDA"), QStringLiteral("/")},
            {QStringLiteral("PPR_MASCARA_CODIGO"), QStringLiteral("0.0.0.0.00000")},
            {QStringLiteral("PPR_GRAU"), QStringLiteral("5")},
            {QStringLiteral("PPR_ASSINATURA"), QStringLiteral("N")},
            {QStringLiteral("PPR_COD_ENT_REF_PLANO"), QStringLiteral("1")},
            {QStringLiteral("PPR_DATA_ABERTURA"), exercise}});
  seedNewCompany(connection, *tx, data.companyId, data.supervisorId, now);
  callProc(connection, *tx, QStringLiteral("SP_EMP_ACESSO"),
           {{QStringLiteral("PID_EMPRESA"), data.companyId},
            {QStringLiteral("PID_FILIAL"), kDemoBranch},
            {QStringLiteral("PID_USUARIO"), data.groupId},
            {QStringLiteral("PAC_BROWSE"), QStringLiteral("S")}});
  tx.commit();
  return data;
}

} // namespace ld::masterdata
