// Stored balances: the day's and the month's debit and credit totals per company, establishment, account and
// entry type (not running balances), in the national currency, per currency and per history. The balance
// engine reads them; they are kept current from the entries and opening balances.

#include "framework/siblings/DefinicaoColunas.h"

namespace fw {
namespace {

using irmaos::Coluna;
using irmaos::Obrigatoria;

std::vector<ColunaDef> ColunasSaldo(std::vector<ColunaDef> extras) {
    std::vector<ColunaDef> colunas{
        Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint), Obrigatoria("CODIGOESTAB", TipoColuna::Smallint),
        Obrigatoria("CONTACTB", TipoColuna::Bigint), Obrigatoria("DATASALDO", TipoColuna::Date),
        Obrigatoria("TIPOLANCAMENTO", TipoColuna::Texto, 2)};
    for (auto& c : extras)
        colunas.push_back(std::move(c));
    colunas.push_back(Obrigatoria("VALORDEB", TipoColuna::Decimal, 18, 2));
    colunas.push_back(Obrigatoria("VALORCRED", TipoColuna::Decimal, 18, 2));
    return colunas;
}

TabelaDef TabelaSaldo(std::string nome, std::vector<ColunaDef> extras) {
    std::vector<std::string> chave{"CODIGOEMPRESA", "CODIGOESTAB", "CONTACTB", "DATASALDO", "TIPOLANCAMENTO"};
    for (const auto& c : extras)
        chave.push_back(c.nome);
    const std::string indice = "IX_" + nome + "_DATA";
    return {.nome = std::move(nome),
            .colunas = ColunasSaldo(std::move(extras)),
            .chavePrimaria = std::move(chave),
            // Period totals read by company and date range first.
            .indices = {{.nome = indice, .colunas = {"CODIGOEMPRESA", "DATASALDO"}}}};
}

} // namespace

static const RegistrarTabela registroSaldoCtb{TabelaSaldo("SALDOCTB", {})};
static const RegistrarTabela registroSaldoCtbMensal{TabelaSaldo("SALDOCTBMENSAL", {})};
static const RegistrarTabela registroSaldoCtbMensalHist{
    TabelaSaldo("SALDOCTBMENSALHIST", {Obrigatoria("CODIGOHISTCTB", TipoColuna::Integer)})};
static const RegistrarTabela registroSaldoCtbMoeda{
    TabelaSaldo("SALDOCTBMOEDA", {Obrigatoria("CODIGOMOEDA", TipoColuna::Smallint)})};
static const RegistrarTabela registroSaldoCtbMoedaMensal{
    TabelaSaldo("SALDOCTBMOEDAMENSAL", {Obrigatoria("CODIGOMOEDA", TipoColuna::Smallint)})};

} // namespace fw
