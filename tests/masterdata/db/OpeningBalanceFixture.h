/*
 * Changes links and opening balances through the stored procedures and reads the tables back in
 * three forms: one amount as text, whole tables as sorted lines, or a list of the places where the
 * levels contradict each other. The levels nest as account, branch, cost centre and asset, and
 * each lower table adds one key column just before the exercise; the checks at the end depend on
 * that column order. Everything concerns company 1, and the methods that read or type one balance
 * use the 2024 exercise unless given another.
 */
#pragma once

// The chart fixture with short ways to call the opening-balance and link
// procedures, to read one balance at each level (as text, "150.00"; a
// missing row reads 0.00), to take a picture of a company's four
// opening-balance tables and to check that their levels agree.

#include "tests/masterdata/db/ChartFixture.h"

#include <QDate>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace ld::test {

class OpeningBalanceFixture : public ChartFixture {
protected:
  // An exercise is identified by its first day. This one is the exercise that the base data gives
  // to company 1; lastExercise() is the one a year before.
  static QDate exercise() { return {2024, 1, 1}; }
  static QDate lastExercise() { return {2023, 1, 1}; }

  static std::string amount(const db::Value& v) {
    // A sum over no rows is null in SQL, which is how a missing row comes to read "0.00". Two
    // decimals and a dot are fixed here, so results can be compared as plain text.
    return v.isNull() ? std::string("0.00") : v.toMoney().toString(2, QLatin1Char('.')).toStdString();
  }

  // --- the four levels -------------------------------------------------

  std::string accountBalance(int account, QDate ex = exercise()) {
    // The sum makes the query return one row even when the table has none for the key. Rows that
    // shared a key would be added up: two of 150.00 would read "300.00".
    return amount(scalar(QStringLiteral("select sum(SD_SALDO_ANTERIOR) from PLANO_SALDO_ANTERIOR where "
                                        "ID_EMPRESA = 1 and ID_PLANO = :P and SD_EXERCICIO = :X"),
                         {{"P", account}, {"X", ex}}));
  }
  std::string branchBalance(int account, int branch, QDate ex = exercise()) {
    // Reads the branch table itself and does not add up the cost centres, so a test sees what is
    // stored at this level even when the levels differ.
    return amount(scalar(QStringLiteral("select sum(SD_SALDO_ANTERIOR) from FILIAL_SALDO_ANTERIOR where "
                                        "ID_EMPRESA = 1 and ID_PLANO = :P and ID_FILIAL = :F and "
                                        "SD_EXERCICIO = :X"),
                         {{"P", account}, {"F", branch}, {"X", ex}}));
  }
  std::string centreBalance(int account, int branch, int centre, QDate ex = exercise()) {
    // Branch and cost centre are both part of the key: the same centre can hold a separate amount
    // under another branch.
    return amount(
        scalar(QStringLiteral("select sum(SD_SALDO_ANTERIOR) from CENTRO_CUSTO_SALDO_ANTERIOR where "
                              "ID_EMPRESA = 1 and ID_PLANO = :P and ID_FILIAL = :F and "
                              "ID_CUSTO = :C and SD_EXERCICIO = :X"),
               {{"P", account}, {"F", branch}, {"C", centre}, {"X", ex}}));
  }
  std::string assetBalance(int account, int branch, int centre, int asset, QDate ex = exercise()) {
    return amount(scalar(QStringLiteral("select sum(SD_SALDO_ANTERIOR) from PATRIMONIO_SALDO_ANTERIOR where "
                                        "ID_EMPRESA = 1 and ID_PLANO = :P and ID_FILIAL = :F and "
                                        "ID_CUSTO = :C and ID_PATRIMONIO = :A and SD_EXERCICIO = :X"),
                         {{"P", account}, {"F", branch}, {"C", centre}, {"A", asset}, {"X", ex}}));
  }

  // --- the procedures, for company 1 ----------------------------------

  static int result(const Outputs& out) {
    // The -99 is the fallback for an output without a number, so that a missing result is not
    // mistaken for 0.
    return static_cast<int>(out.value(QStringLiteral("RRESULT")).toInt(-99));
  }

  int typeAsset(int account, int branch, int centre, int asset, const db::Value& value,
                QDate ex = exercise()) {
    // The asset is the lowest level, so there is no check flag here, unlike in the three methods
    // that follow.
    return result(call(QStringLiteral("SP_UPDATE_SD_ANT_PATRIMONIO"), {{"PID_EMPRESA", 1},
                                                                       {"PID_PLANO", account},
                                                                       {"PID_FILIAL", branch},
                                                                       {"PID_CUSTO", centre},
                                                                       {"PID_PATRIMONIO", asset},
                                                                       {"PSALDO_NOVO", value},
                                                                       {"PEXERCICIO", ex},
                                                                       {"PTIPO", "A"}}));
  }
  int typeCentre(int account, int branch, int centre, const db::Value& value, const char* check = "S",
                 QDate ex = exercise()) {
    // The check flag concerns the level just below: assets here, cost centres in typeBranch() and
    // branches in typeAccount(). The procedure's result code is returned as it is, so the test has
    // to look at it to learn whether the value was taken.
    return result(call(QStringLiteral("SP_UPDATE_SD_ANT_CUSTO"), {{"PID_EMPRESA", 1},
                                                                  {"PID_PLANO", account},
                                                                  {"PID_FILIAL", branch},
                                                                  {"PID_CUSTO", centre},
                                                                  {"PSALDO_NOVO", value},
                                                                  {"PEXERCICIO", ex},
                                                                  {"PCHECK_PATRIMONIO", check},
                                                                  {"PTIPO", "A"}}));
  }
  int typeBranch(int account, int branch, const db::Value& value, const char* check = "S",
                 QDate ex = exercise()) {
    return result(call(QStringLiteral("SP_UPDATE_SD_ANT_FILIAL"), {{"PID_EMPRESA", 1},
                                                                   {"PID_PLANO", account},
                                                                   {"PID_FILIAL", branch},
                                                                   {"PSALDO_NOVO", value},
                                                                   {"PEXERCICIO", ex},
                                                                   {"PCHECK_CUSTO", check},
                                                                   {"PTIPO", "A"}}));
  }
  // The account's classified code is read from the chart, as the editor
  // passes it.
  int typeAccount(int account, const db::Value& value, const char* check = "S", QDate ex = exercise()) {
    // Looked up on each call, so a code changed earlier in the test is the one sent. The account
    // must exist in the chart of company 1.
    const db::Value code =
        scalar(QStringLiteral("select PL_COD_ORDEM from PLANO_CONTA where ID_EMPRESA = 1 and ID_PLANO = :P"),
               {{"P", account}});
    return result(call(QStringLiteral("SP_UPDATE_SD_ANT_CONTA"), {{"PID_EMPRESA", 1},
                                                                  {"PID_PLANO", account},
                                                                  {"PCOD_ORDEM", code},
                                                                  {"PEXERCICIO", ex},
                                                                  {"PSALDO_NOVO", value},
                                                                  {"PCHECK_FILIAIS", check},
                                                                  {"PTIPO", "A"}}));
  }

  void linkBranch(int account, int branch, const char* exhibit = "S") {
    // The arguments run account, branch, as in the balance methods, though the procedure lists the
    // branch first; each value travels with its parameter name.
    call(QStringLiteral("SP_INSERT_PLANO_FILIAL"),
         {{"PID_EMPRESA", 1}, {"PID_FILIAL", branch}, {"PID_PLANO", account}, {"PPF_EXIBIR", exhibit}});
  }
  void linkCentre(int account, int branch, int centre, const char* exhibit = "S") {
    // The link names the branch as well as the centre, so one account can have the same centre
    // under several branches.
    call(QStringLiteral("SP_INSERT_PLANO_CENTRO_CUSTO"), {{"PID_EMPRESA", 1},
                                                          {"PID_FILIAL", branch},
                                                          {"PID_PLANO", account},
                                                          {"PID_CUSTO", centre},
                                                          {"PPC_EXIBIR", exhibit}});
  }
  // An asset with the number asked for (0: the next one); returns the number
  // given.
  int addAsset(int account, int branch, int centre, int asset, const QString& description) {
    // The description also serves as the reference. The note, the acquisition date and the asset
    // of origin are null, the rate is 10 and the acquisition value is zero, so a test that needs
    // other values must set them afterwards.
    const Outputs out =
        call(QStringLiteral("SP_INSERT_PLANO_PATRIMONIO"), {{"PID_EMPRESA", 1},
                                                            {"PID_FILIAL", branch},
                                                            {"PID_PLANO", account},
                                                            {"PID_CUSTO", centre},
                                                            {"PID_PATRIMONIO", asset},
                                                            {"PPA_DESCRICAO", description},
                                                            {"PPA_REFERENCIA", description},
                                                            {"PPA_OBSERVACAO", db::Value()},
                                                            {"PPA_AQUISICAO", db::Value()},
                                                            {"PPA_TAXA", Money::fromInt(10)},
                                                            {"PID_PATRIMONIO_ORIGEM", db::Value()},
                                                            {"PPA_VALOR_AQUISICAO", Money()}});
    return static_cast<int>(out.value(QStringLiteral("RID_PATRIMONIO")).toInt());
  }

  // --- whole tables ----------------------------------------------------

  // Every opening-balance row of company 1, zero rows included, as
  // "P acc dd/mm/yyyy amount", "F acc/branch ...", "C acc/branch/centre ...",
  // "A acc/branch/centre/asset ...", sorted.
  std::vector<std::string> balanceRows() {
    std::vector<std::string> out;
    // Each query must end with exercise and amount: the last two cells are set apart and the ones
    // before them are joined with slashes. With the letter C, the row "7|1|2|01/01/2024|150.00"
    // becomes "C 7/1/2 01/01/2024 150.00".
    const auto add = [&](const char* letter, const QString& sql) {
      for (const QString& line : rows(sql)) {
        const QStringList cells = line.split(QLatin1Char('|'));
        out.push_back(std::string(letter) + ' ' +
                      cells.mid(0, cells.size() - 2).join(QLatin1Char('/')).toStdString() + ' ' +
                      cells[cells.size() - 2].toStdString() + ' ' + cells.last().toStdString());
      }
    };
    add("P", QStringLiteral("select ID_PLANO, SD_EXERCICIO, SD_SALDO_ANTERIOR from PLANO_SALDO_ANTERIOR "
                            "where ID_EMPRESA = 1"));
    add("F", QStringLiteral("select ID_PLANO, ID_FILIAL, SD_EXERCICIO, SD_SALDO_ANTERIOR from "
                            "FILIAL_SALDO_ANTERIOR where ID_EMPRESA = 1"));
    add("C", QStringLiteral("select ID_PLANO, ID_FILIAL, ID_CUSTO, SD_EXERCICIO, SD_SALDO_ANTERIOR from "
                            "CENTRO_CUSTO_SALDO_ANTERIOR where ID_EMPRESA = 1"));
    add("A", QStringLiteral("select ID_PLANO, ID_FILIAL, ID_CUSTO, ID_PATRIMONIO, SD_EXERCICIO, "
                            "SD_SALDO_ANTERIOR from PATRIMONIO_SALDO_ANTERIOR where ID_EMPRESA = 1"));
    // The queries have no order of their own, so the sort makes the picture repeatable. It
    // compares text: the A lines come first and the P lines last, and account 10 stands before
    // account 2.
    std::sort(out.begin(), out.end());
    return out;
  }

  // The rows of one exercise only.
  std::vector<std::string> balanceRows(QDate ex) {
    // The spaces on both sides tie the match to the date cell. The format must be the one in which
    // rows() writes dates, or no row is found.
    const std::string key = ' ' + ex.toString(QStringLiteral("dd/MM/yyyy")).toStdString() + ' ';
    std::vector<std::string> out;
    for (const std::string& row : balanceRows())
      if (row.find(key) != std::string::npos) out.push_back(row);
    return out;
  }

  // Links and assets of company 1, sorted: "L acc/branch flag",
  // "K acc/branch/centre flag", "T acc/branch/centre/asset description".
  QStringList linkRows() {
    QStringList out;
    // The row is kept as rows() gives it, with bars between the cells, so a line reads like "L
    // 7|1|S". After the sort the K lines come first, then L, then T.
    for (const QString& r : rows(QStringLiteral("select ID_PLANO, ID_FILIAL, PF_EXIBIR from PLANO_FILIAL "
                                                "where ID_EMPRESA = 1")))
      out << QStringLiteral("L ") + r;
    for (const QString& r :
         rows(QStringLiteral("select ID_PLANO, ID_FILIAL, ID_CUSTO, PC_EXIBIR from PLANO_CENTRO_CUSTO "
                             "where ID_EMPRESA = 1")))
      out << QStringLiteral("K ") + r;
    for (const QString& r :
         rows(QStringLiteral("select ID_PLANO, ID_FILIAL, ID_CUSTO, ID_PATRIMONIO, PA_DESCRICAO from "
                             "PATRIMONIO where ID_EMPRESA = 1")))
      out << QStringLiteral("T ") + r;
    out.sort();
    return out;
  }

  // Where the levels of company 1 disagree, one line each (empty when they
  // all agree; a missing row counts as 0):
  //   a cost centre with asset rows holds their sum;
  //   a branch with cost-centre rows holds their sum;
  //   an account without sub-accounts and with branch rows holds their sum;
  //   an account with sub-accounts holds the sign-rule sum of theirs, and so
  //   does each of its rows per own cost-centre link.
  std::vector<std::string> levelProblems() {
    struct Account {
      QString code, parent, sign;
    };
    // Accounts by id. The parent is held as a code, not an id, so children are found by comparing
    // their parent with an account's code.
    std::map<int, Account> chart;
    for (const QString& r :
         rows(QStringLiteral("select ID_PLANO, PL_COD_ORDEM, PL_COD_ORDEM_PARENTE, PL_SINAL "
                             "from PLANO_CONTA where ID_EMPRESA = 1"))) {
      const QStringList c = r.split(QLatin1Char('|'));
      // A null parent reaches us as the text "<null>" and is turned into an empty string, the mark
      // of a top account.
      chart[c[0].toInt()] = {c[1], c[2] == QStringLiteral("<null>") ? QString() : c[2], c[3]};
    }
    using Key = std::vector<QString>; // keys, exercise last
    // The keys grow by one part with each level: two for an account (id, exercise), three for a
    // branch, four for a cost centre and five for an asset.
    std::map<Key, Money> plano, filial, custo, patr;
    // Collected from all four tables, so that an exercise found only at a lower level is still
    // checked against the accounts above.
    std::set<QString> exercises;
    // Takes the amount off the end of the row; the last cell left is then the exercise, and all
    // that remains is the key. "7|1|01/01/2024|150.00" gives the key 7, 1, 01/01/2024 with 150.00.
    // A null amount counts as zero.
    const auto load = [&](std::map<Key, Money>& into, const QString& sql) {
      for (const QString& r : rows(sql)) {
        QStringList c = r.split(QLatin1Char('|'));
        const QString value = c.takeLast();
        exercises.insert(c.last());
        into[Key(c.begin(), c.end())] =
            value == QStringLiteral("<null>") ? Money() : *Money::parse(value, QLatin1Char('.'));
      }
    };
    load(plano, QStringLiteral("select ID_PLANO, SD_EXERCICIO, SD_SALDO_ANTERIOR from PLANO_SALDO_ANTERIOR "
                               "where ID_EMPRESA = 1"));
    load(filial, QStringLiteral("select ID_PLANO, ID_FILIAL, SD_EXERCICIO, SD_SALDO_ANTERIOR from "
                                "FILIAL_SALDO_ANTERIOR where ID_EMPRESA = 1"));
    load(custo, QStringLiteral("select ID_PLANO, ID_FILIAL, ID_CUSTO, SD_EXERCICIO, SD_SALDO_ANTERIOR from "
                               "CENTRO_CUSTO_SALDO_ANTERIOR where ID_EMPRESA = 1"));
    load(patr, QStringLiteral("select ID_PLANO, ID_FILIAL, ID_CUSTO, ID_PATRIMONIO, SD_EXERCICIO, "
                              "SD_SALDO_ANTERIOR from PATRIMONIO_SALDO_ANTERIOR where ID_EMPRESA = 1"));
    // Looks up with find(), so a missing key reads as zero and the map stays as it was loaded.
    const auto get = [](const std::map<Key, Money>& m, const Key& k) {
      const auto it = m.find(k);
      return it == m.end() ? Money() : it->second;
    };
    const auto show = [](const Key& k) {
      QStringList parts(k.begin(), k.end());
      return parts.join(QLatin1Char('/')).toStdString();
    };
    std::vector<std::string> problems;

    // Sums of the level below, by the key of the level above (the lower key
    // without its own column, which sits just before the exercise).
    const auto sums = [](const std::map<Key, Money>& lower) {
      std::map<Key, Money> out;
      for (const auto& [key, value] : lower) {
        Key up = key;
        // The exercise is last, so the second place from the end is the column to drop. Centres 1
        // and 2 of branch 1, keyed 7/1/1 and 7/1/2 and holding 100.00 and 50.00 in the same
        // exercise, both fall on 7/1 and give 150.00.
        up.erase(up.end() - 2);
        out[up] += value;
      }
      return out;
    };
    const auto compare = [&](const char* rule, const std::map<Key, Money>& upper,
                             const std::map<Key, Money>& totals, bool onlyLeaves) {
      // Walks the sums, not the upper rows: a balance with nothing below it is accepted as it
      // stands. A sum without an upper row is compared with zero, so it is a problem only when it
      // is not zero itself.
      for (const auto& [key, total] : totals) {
        if (onlyLeaves) {
          const QString& code = chart[key[0].toInt()].code;
          const bool hasChildren = std::any_of(
              chart.begin(), chart.end(), [&](const auto& entry) { return entry.second.parent == code; });
          // An account with sub-accounts takes its balance from them by the sign rule, checked
          // further down, and not from its branches.
          if (hasChildren) continue;
        }
        if (get(upper, key) != total)
          problems.push_back(std::string(rule) + ' ' + show(key) + ": " +
                             get(upper, key).toString(2, QLatin1Char('.')).toStdString() + " <> " +
                             total.toString(2, QLatin1Char('.')).toStdString());
      }
    };
    // Each level is compared with the sums of the one just below it. Only the account level leaves
    // out accounts with sub-accounts; the two lower rules hold for every account.
    compare("asset sum", custo, sums(patr), false);
    compare("centre sum", filial, sums(custo), false);
    compare("branch sum", plano, sums(filial), true);

    std::vector<std::pair<int, int>> links; // account, branch*1000+centre
    for (const QString& r :
         rows(QStringLiteral("select ID_PLANO, ID_FILIAL, ID_CUSTO from PLANO_CENTRO_CUSTO "
                             "where ID_EMPRESA = 1"))) {
      const QStringList c = r.split(QLatin1Char('|'));
      // Branch 2 with centre 3 is packed as 2003 and taken apart again below, which works only
      // while centre numbers stay under 1000.
      links.emplace_back(c[0].toInt(), c[1].toInt() * 1000 + c[2].toInt());
    }
    for (const auto& entry : chart) {
      const int id = entry.first;
      const Account& account = entry.second;
      std::vector<int> children;
      // An account without a code is given no children; otherwise its empty code would match the
      // empty parent of the top accounts.
      for (const auto& [childId, child] : chart)
        if (!account.code.isEmpty() && child.parent == account.code) children.push_back(childId);
      // Accounts without children are already covered by the branch sum above.
      if (children.empty()) continue;
      // Adds the children whose sign is "C" and subtracts the others, then turns the total round
      // if the account itself is not "C". With children of 100.00 under another sign and 30.00
      // under "C", the total is -70.00: a "C" account must hold -70.00 and one of the other sign
      // 70.00.
      const auto signedSum = [&](const std::map<Key, Money>& table, const Key& tail) {
        Money total;
        for (const int child : children) {
          // The child's id goes in front of the tail, so the tail must have the remaining columns
          // of the table passed in: the exercise alone for accounts, or branch, centre and
          // exercise for cost centres.
          Key k{QString::number(child)};
          k.insert(k.end(), tail.begin(), tail.end());
          const Money v = get(table, k);
          total += chart[child].sign == QStringLiteral("C") ? v : -v;
        }
        return account.sign == QStringLiteral("C") ? total : -total;
      };
      for (const QString& ex : exercises) {
        const Money expected = signedSum(plano, {ex});
        // Runs for each exercise found, even when this account has no row in it; the missing row
        // then counts as zero and must match the children.
        if (get(plano, {QString::number(id), ex}) != expected)
          problems.push_back("sign sum " + std::to_string(id) + '/' + ex.toStdString());
        // Goes by the links of the account itself, not by its balance rows, so a linked centre
        // without a row is checked too, and a row without a link is passed over. A child with no
        // row for that branch and centre adds zero.
        for (const auto& [linked, pair] : links) {
          if (linked != id) continue;
          const Key tail{QString::number(pair / 1000), QString::number(pair % 1000), ex};
          Key own{QString::number(id)};
          own.insert(own.end(), tail.begin(), tail.end());
          if (get(custo, own) != signedSum(custo, tail)) problems.push_back("sign sum " + show(own));
        }
      }
    }
    return problems;
  }
};

} // namespace ld::test
