#pragma once

// The journal's company 1 (JournalTestChart.h: exercise from 2024-01-01,
// five grades, branches 1 and 2, cost centres 1 to 3) with a scratch folder
// for the fiscal-audit files, a way to post items with one side or both
// (one-sided items need a null account, not 0) and readers of the written
// files.

#include "tests/journal/db/JournalFixture.h"

#include "exchange/SincoFiles.h"
#include "platform/Win1252.h"

#include <QFile>
#include <QMap>
#include <QTemporaryDir>

namespace ld::test::exchange {

class SincoDb : public journal::JournalDb {
protected:
  void SetUp() override {
    JournalDb::SetUp();
    ASSERT_TRUE(folder.isValid());
  }

  void TearDown() override { EXPECT_EQ(invariant(), QString()); }

  // One item, its accounts given by their local numbers (0: no such side),
  // branch 1 and the cost centre on each side.
  struct Item {
    int debit;
    int credit;
    const char* amount;
    QDate date;
    QString type = QStringLiteral("N");
    int group = 0; // 0: a new group
    QString history = QStringLiteral("HISTORICO");
    QString complement = QString();
    int costCentre = 1;
  };

  // Posts one item through SP_INSERT_ITEM; returns its group.
  int postItem(const Item& i) {
    db::TransactionGuard tx(*conn);
    db::StoredProc sp(*conn, QStringLiteral("SP_INSERT_ITEM"));
    sp.setParam(QStringLiteral("PID_EMPRESA"), 1);
    sp.setParam(QStringLiteral("PID_LANCAMENTO"), 0);
    sp.setParam(QStringLiteral("PID_ITEM"), 99);
    const auto side = [&](const QString& suffix, int local) {
      const bool on = local > 0;
      sp.setParam(QStringLiteral("PID_PLANO_") + suffix,
                  on ? db::Value(journal::account(1, local)) : db::Value());
      sp.setParam(QStringLiteral("PID_FILIAL_") + suffix, on ? db::Value(1) : db::Value());
      sp.setParam(QStringLiteral("PID_CUSTO_") + suffix, on ? db::Value(i.costCentre) : db::Value());
      sp.setParam(QStringLiteral("PID_PATRIMONIO_") + suffix, db::Value());
    };
    side(QStringLiteral("DEBITO"), i.debit);
    side(QStringLiteral("CREDITO"), i.credit);
    sp.setParam(QStringLiteral("PIT_VALOR"), journal::money(i.amount));
    sp.setParam(QStringLiteral("PIT_DATA"), i.date);
    sp.setParam(QStringLiteral("PIT_HISTORICO"), i.history);
    sp.setParam(QStringLiteral("PIT_HISTORICO_COMPLEMENTO"),
                i.complement.isNull() ? db::Value() : db::Value(i.complement));
    sp.setParam(QStringLiteral("PEXERCICIO"), QDate(i.date.year(), i.date.month(), i.date.daysInMonth()));
    sp.setParam(QStringLiteral("PTIPO"), i.type);
    sp.setParam(QStringLiteral("PLOTE"), QStringLiteral("N"));
    sp.setParam(QStringLiteral("PID_USUARIO"), 1);
    sp.setParam(QStringLiteral("PID_ITEM_GRUPO"), i.group);
    if (i.type == QLatin1String("I"))
      sp.setParam(QStringLiteral("PIT_SISTEMA_EXPORTADOR"), QStringLiteral("1"));
    sp.execute(*tx);
    const int group = static_cast<int>(sp.value(QStringLiteral("RID_ITEM_GRUPO")).toInt());
    tx.commit();
    return group;
  }

  ld::exchange::SincoRequest request(const QDate& start, const QDate& end) {
    return ld::exchange::SincoRequest::forCompany(*conn, 1, start, end, folder.path());
  }

  // The lines of a written file (Windows-1252, CR LF); every line end must
  // be CR LF.
  static QStringList fileLines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {QStringLiteral("<missing %1>").arg(path)};
    const QByteArray bytes = f.readAll();
    EXPECT_EQ(bytes.count("\r\n"), bytes.count('\n')) << path.toStdString();
    EXPECT_EQ(bytes.count("\r\n"), bytes.count('\r')) << path.toStdString();
    QStringList lines = win1252::decode(bytes).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
  }

  // An amount field as written: digits, the "-" of a negative after the
  // fill zeros, two implied decimals.
  static Money amountAt(const QString& line, int from) {
    QString digits = line.mid(from - 1, 17);
    const bool negative = digits.contains(QLatin1Char('-'));
    digits.remove(QLatin1Char('-'));
    const Money m = Money::fromScaledExact(digits.toLongLong(), 2);
    return negative ? -m : m;
  }

  QTemporaryDir folder;
};

} // namespace ld::test::exchange
