/*
 * Checks the debit and credit accounts of a programmed-entry line and finds the histories its
 * accounts lead to. Both public functions take the chart's table and column names from a
 * PlanoLinhaLctoProg, so the same SQL serves standard and company lines. They read accounts
 * through ContaLinhaLctoProg, which turns a null or zero field into an empty Variant. Validation
 * stops at the first failure: debit lookup, credit lookup, both absent, both equal.
 */
#include "core/standard_chart/LinhasLctoProgramado.h"

#include "framework/accounting/MensagensLctoCtb.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/RotinasSQL.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>
#include <string>
#include <string_view>

namespace vorn {
namespace {

constexpr int kSinteticaLinhasLctoProg = 1;

fw::Variant ContaLinhaLctoProg(const fw::TnField& campo) {
    if (campo.IsNull() || campo.AsInt64() == 0) return {};
    return campo.Value();
}

void ValidarContaLinhaLctoProg(fw::Sessao& sessao, fw::TnClientDataSet& ds, const PlanoLinhaLctoProg& plano,
                               const char* campo, std::string_view naoExiste, std::string_view sintetica) {
    const auto conta = ContaLinhaLctoProg(ds.FieldByName(campo));
    if (conta.IsNull()) return;
    // The chart code comes from the line's own column, so it has to be filled in before
    // validation. An account of another chart yields no row and is reported as nonexistent.
    const auto tipo = sessao.SQL().PegarValoresCampo(
        plano.tabelaContas, "TIPOCONTA", fmt::format("{} = :pDono AND CONTACTB = :pConta", plano.colunaDono),
        {ds.FieldByName(plano.colunaDono).Value(), conta});
    if (tipo.empty()) throw fw::EnField(campo, std::string(naoExiste));
    // An account whose TIPOCONTA is null passes; only type 1 is refused.
    if (!tipo[0].IsNull() && tipo[0].AsInt() == kSinteticaLinhasLctoProg)
        throw fw::EnField(campo, std::string(sintetica));
}

} // namespace

void ValidarContasLinhaLctoProg(fw::Sessao& sessao, fw::TnClientDataSet& ds,
                                const PlanoLinhaLctoProg& plano) {
    ValidarContaLinhaLctoProg(sessao, ds, plano, "CONTACTBDEB", fw::msg::VornSContaNaoExisteDeb,
                              fw::msg::VornSTipoContaInvalidaDeb);
    ValidarContaLinhaLctoProg(sessao, ds, plano, "CONTACTBCRED", fw::msg::VornSContaNaoExisteCred,
                              fw::msg::VornSTipoContaInvalidaCred);
    const auto debito = ContaLinhaLctoProg(ds.FieldByName("CONTACTBDEB"));
    const auto credito = ContaLinhaLctoProg(ds.FieldByName("CONTACTBCRED"));
    if (debito.IsNull() && credito.IsNull())
        throw fw::EnField("CONTACTBDEB", std::string(fw::msg::VornSContaDebCredNula));
    if (!debito.IsNull() && !credito.IsNull() && debito.AsInt64() == credito.AsInt64())
        throw fw::EnField("CONTACTBDEB", std::string(fw::msg::VornSLctoMesmaContaDedCred));
}

std::vector<fw::Variant> HistoricosLinhaLctoProg(fw::Sessao& sessao, fw::TnClientDataSet& ds,
                                                 const PlanoLinhaLctoProg& plano) {
    std::vector<fw::Variant> historicos;
    // An inactive dataset gives an empty list before a field is read.
    if (!ds.Active()) return historicos;
    const auto zero = fw::Variant(std::int64_t{0});
    const auto debito = ContaLinhaLctoProg(ds.FieldByName("CONTACTBDEB"));
    const auto credito = ContaLinhaLctoProg(ds.FieldByName("CONTACTBCRED"));
    const auto dono = ds.FieldByName(plano.colunaDono).Value();
    if (dono.IsNull() || (debito.IsNull() && credito.IsNull())) return historicos;
    // Both account parameters have to be bound, so a missing side is sent as zero: debit 120
    // without credit becomes IN (120, 0). Groups are matched in a subquery, so a history reached
    // through both accounts is returned once.
    const auto rs = fw::ExecutarSQL(
        sessao.GetConexao(),
        fmt::format("SELECT H.CODIGOHISTCTB FROM HISTORICOCTB H WHERE H.CODIGOGRUPOHISTCTB IN (SELECT "
                    "G.CODIGOGRUPOHISTCTB FROM {} G WHERE G.{} = :pDono AND G.CONTACTB IN (:pDeb, :pCred)) "
                    "ORDER BY H.CODIGOHISTCTB",
                    plano.tabelaGruposHistorico, plano.colunaDono),
        {dono, debito.IsNull() ? zero : debito, credito.IsNull() ? zero : credito});
    for (std::size_t i = 0; i < rs->RecordCount(); ++i)
        historicos.push_back(rs->Valor(i, 0));
    return historicos;
}

} // namespace vorn
