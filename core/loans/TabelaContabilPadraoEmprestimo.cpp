/*
 * Creates a company's standard accounting table for loans and financing: a header row in
 * TABELACTBFIS and twenty lines in TABELACTBFISLCTOCTB, two for each value rule. Header and lines
 * are written in one transaction that first locks the company's row, and the new table's code is
 * returned.
 */
#include "core/loans/TabelaContabilPadraoEmprestimo.h"

#include "framework/db/RotinasSQL.h"
#include "framework/db/TravaLinhas.h"
#include "framework/session/Sessao.h"

#include <array>

namespace vorn {

namespace {

constexpr const char* kDescricaoTabelaPadraoEmprestimo = "Tabela Padrão Empréstimos e Financiamentos";

// The rules in line order; each gives a debit line and then a credit line.
constexpr std::array<const char*, 10> kRegrasTabelaPadraoEmprestimo{"vlrContabil",
                                                                    "vlrProvJuroLongPrazo",
                                                                    "vlrProvParcCurtoPrazo",
                                                                    "vlrProvJuroCurtoPrazo",
                                                                    "vlrEncargContrat",
                                                                    "vlrIOF",
                                                                    "vlrSeguro",
                                                                    "vlrParcEmpFin",
                                                                    "vlrJuros+vlrMulta-vlrDesc",
                                                                    "vlrAproJuroEmp"};

} // namespace

std::int64_t TabelaContabilPadraoEmprestimo::Criar(fw::Sessao& sessao, std::int64_t empresa) {
    sessao.ExigirEmpresa(empresa);
    auto& con = sessao.GetConexao();
    fw::Transacao transacao(con);
    // Must come before the next code is picked: it makes a second creation for the same company
    // wait, where both could otherwise read the same next code.
    fw::TravarLinhas(con, "EMPRESA", "CODIGOEMPRESA = :pEmpresa", {fw::Variant(empresa)});
    const auto codigo = sessao.SQL().PegarProximoCodigo(
        "TABELACTBFIS", "CODIGOTABCTBFIS", "CODIGOEMPRESA = :pEmpresa", 9999, 1, {fw::Variant(empresa)});
    fw::ExecutarSQLDireto(
        con,
        "insert into TABELACTBFIS (CODIGOEMPRESA, CODIGOTABCTBFIS, DESCRTABCTBFIS, FORMATABCTBFIS) "
        "values (:pEmpresa, :pCodigo, :pDescricao, 1)",
        {fw::Variant(empresa), fw::Variant(codigo), fw::Variant(kDescricaoTabelaPadraoEmprestimo)});
    // The sequence runs on across the rules, so the place in the array fixes the line numbers:
    // vlrContabil gets 1 and 2, vlrIOF, the sixth, gets 11 and 12. Inserting a rule in the middle
    // shifts those after it.
    int seq = 0;
    for (const char* regra : kRegrasTabelaPadraoEmprestimo)
        for (const int natureza : {1, -1})
            fw::ExecutarSQLDireto(con,
                                  "insert into TABELACTBFISLCTOCTB (CODIGOEMPRESA, CODIGOTABCTBFIS, SEQ, "
                                  "ORIGEMCONTACTB, NATURLCTOCTB, "
                                  "CODIGOHISTCTB, COMPLHISTCTBINFORMAR, REGRAVALORLCTOCTB) values "
                                  "(:pEmpresa, :pCodigo, :pSeq, 0, "
                                  ":pNatureza, 0, 0, :pRegra)",
                                  {fw::Variant(empresa), fw::Variant(codigo), fw::Variant(++seq),
                                   fw::Variant(natureza), fw::Variant(regra)});
    // A failure on any line leaves this unreached, so no header is kept with only part of its
    // lines.
    transacao.Confirmar();
    return codigo;
}

} // namespace vorn
