/*
 * Rebuilds the daily and monthly balances from the LCTOCTB entries and compares them with the
 * stored tables through gtest expectations. It also turns stored rows and test entries into forms
 * that a test can compare or insert. Both sides of the comparison are maps keyed by formatted
 * text, so the key made from stored rows and the key made from entries must keep the same fields
 * in the same order. Each balance is a pair, debit first and credit second.
 */
#include "tests/support/SaldosCtbTeste.h"

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

namespace fw::teste {
namespace {

using SaldosCtbTeste = std::map<std::string, std::pair<Decimal, Decimal>>;

SaldosCtbTeste GuardadosSaldosCtbTeste(Conexao& con, const char* tabela) {
    SaldosCtbTeste saldos;
    // The table name is formatted into the text because SQL cannot bind an identifier; the callers
    // here pass literals.
    const auto rs = ExecutarSQL(con, fmt::format("SELECT CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATASALDO, "
                                                 "TIPOLANCAMENTO, VALORDEB, VALORCRED FROM {}",
                                                 tabela));
    for (const auto& r : rs->Linhas())
        saldos[fmt::format("{} {} {} {} {}", r[0].AsInt64(), r[1].AsInt64(), r[2].AsInt64(),
                           r[3].AsData().ToISO(), r[4].AsString())] = {r[5].AsDecimal(), r[6].AsDecimal()};
    return saldos;
}

} // namespace

void EsperarSaldosCtbIguaisAoRecalculo(Conexao& con) {
    SaldosCtbTeste diarios, mensais;
    const auto rs =
        ExecutarSQL(con, "SELECT CODIGOEMPRESA, CODIGOESTAB, CONTACTBDEB, CONTACTBCRED, DATALCTOCTB, "
                         "TIPOLANCAMENTO, VALORLCTOCTB FROM LCTOCTB WHERE DATALCTOCTB IS NOT NULL AND "
                         "CODIGOESTAB IS NOT NULL AND TIPOLANCAMENTO IS NOT NULL AND VALORLCTOCTB IS "
                         "NOT NULL");
    for (const auto& r : rs->Linhas()) {
        const Data data = r[4].AsData();
        // A monthly balance is dated on the first of its month, so an entry of 2024-03-17 counts
        // on 2024-03-01.
        const Data mes(data.Ano(), data.Mes(), 1);
        for (const bool debito : {true, false}) {
            const auto& conta = r[debito ? 2 : 3];
            if (conta.IsNull()) continue;
            // An entry of 100 with debit account 10 and credit account 20 reaches four totals: the
            // debit of 10 and the credit of 20, each once by day and once by month.
            for (auto& [saldos, dia] : {std::pair{&diarios, data}, std::pair{&mensais, mes}}) {
                auto& s = (*saldos)[fmt::format("{} {} {} {} {}", r[0].AsInt64(), r[1].AsInt64(),
                                                conta.AsInt64(), dia.ToISO(), r[5].AsString())];
                (debito ? s.first : s.second) += r[6].AsDecimal();
            }
        }
    }
    // Debit and credit are tested apart: a total of 50 debit and 50 credit stays, although its net
    // is zero.
    for (auto* saldos : {&diarios, &mensais})
        std::erase_if(*saldos,
                      [](const auto& s) { return s.second.first.IsZero() && s.second.second.IsZero(); });
    EXPECT_EQ(GuardadosSaldosCtbTeste(con, "SALDOCTB"), diarios) << "SALDOCTB";
    EXPECT_EQ(GuardadosSaldosCtbTeste(con, "SALDOCTBMENSAL"), mensais) << "SALDOCTBMENSAL";
}

std::vector<std::string> LinhasSaldoCtbTeste(Conexao& con, const std::string& tabela,
                                             std::optional<int> empresa) {
    // Tables without an extra column select a literal 0 in its place, so the values stay at
    // indexes 6 and 7 for every table.
    const bool extra = tabela == "SALDOCTBMENSALHIST" || tabela.rfind("SALDOCTBMOEDA", 0) == 0;
    const std::string colExtra = tabela == "SALDOCTBMENSALHIST" ? "CODIGOHISTCTB" : "CODIGOMOEDA";
    const auto rs = ExecutarSQL(
        con,
        fmt::format(
            "SELECT CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATASALDO, TIPOLANCAMENTO, {}, VALORDEB, "
            "VALORCRED FROM {}{} ORDER BY CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATASALDO, TIPOLANCAMENTO{}",
            extra ? colExtra : "0", tabela, empresa ? " WHERE CODIGOEMPRESA = :pEmpresa" : "",
            extra ? ", " + colExtra : ""),
        empresa ? Valores{Variant(*empresa)} : Valores{});
    std::vector<std::string> r;
    // Rescaling to two decimals keeps the text independent of the scale the database returned.
    for (const auto& v : rs->Linhas())
        r.push_back(
            fmt::format("{}{} {} {} {}{} D {} C {}", empresa ? "" : std::to_string(v[0].AsInt64()) + " ",
                        v[1].AsInt64(), v[2].AsInt64(), v[3].AsData().ToISO(), v[4].AsString(),
                        extra ? " " + std::to_string(v[5].AsInt64()) : "",
                        v[6].AsDecimal().Rescale(2).ToString(), v[7].AsDecimal().Rescale(2).ToString()));
    return r;
}

std::vector<std::pair<const char*, Variant>> ColunasLctoSaldoCtbTeste(const LctoSaldoCtbTeste& l) {
    const auto opcional = [](const std::optional<int>& v) { return v ? Variant(*v) : Variant(); };
    return {{"CODIGOEMPRESA", Variant(l.empresa)},
            {"CHAVELCTOCTB", Variant(l.chave)},
            {"CODIGOESTAB", Variant(l.estab)},
            {"DATALCTOCTB", l.data.IsNull() ? Variant() : Variant(l.data)},
            {"CONTACTBDEB", opcional(l.deb)},
            {"CONTACTBCRED", opcional(l.cred)},
            {"TIPOLANCAMENTO", Variant(l.tipo)},
            {"CODIGOHISTCTB", opcional(l.hist)},
            {"CODIGOMOEDA", opcional(l.moeda)},
            {"VALORLCTOCTB", Variant(Decimal::Parse(l.valor))},
            {"VALORLCTOMOEDA", l.valorMoeda ? Variant(Decimal::Parse(l.valorMoeda)) : Variant()}};
}

} // namespace fw::teste
