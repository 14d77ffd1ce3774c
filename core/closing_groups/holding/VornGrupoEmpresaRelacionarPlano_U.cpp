/*
 * Builds the SQL that loads and saves the relation of a standard or a company chart to a group
 * chart. The base class assembles the statements, and the two derived classes supply the SELECT
 * with its joins. Each statement goes with a value list whose order must match the order of its
 * parameters. Nothing is executed here.
 */
#include "core/closing_groups/holding/VornGrupoEmpresaRelacionarPlano_U.h"

#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Filtros.h"

#include <stdexcept>

namespace vorn {
namespace {

// The relation of each chart account (PP) for one group chart (RG) and its group account (PG), joined
// flat, as the planner reads it best: a relation whose group account is not in the group chart shows none.
std::string RelacaoGrupoRelacionarPlano(const char* tabela, const char* chave, const char* conta) {
    // The text starts at the table name and ends in the second join's condition, so the caller
    // writes LEFT JOIN before it and may go on with another join or WHERE.
    return std::string(tabela) + " RG ON RG." + chave + " = PP." + chave + " AND RG." + conta +
           " = PP.CONTACTB AND RG.CODIGOPLANOGRUPOEMP = :pCodigoPlanoGrupoEmp LEFT JOIN "
           "PLANOGRUPOEMPRESACONTAS PG ON PG.CODIGOPLANOGRUPOEMP = RG.CODIGOPLANOGRUPOEMP AND "
           "PG.CODIGOCONTAGRUPOEMP = RG.CODIGOCONTAGRUPOEMP";
}

// The loader reads the result by position: the key put first by each SELECT is 0, these are 1 to 8
// and PodeAlterar is 9, so a column added here shifts those after it.
constexpr const char* kColunasRelacionarPlano =
    "PP.CONTACTB, PP.TIPOCONTA, PP.CLASSIFCONTA, PP.DESCRCONTA, PG.CODIGOCONTAGRUPOEMP, "
    "PG.TIPOCONTA AS TIPOCONTAGRUPOEMP, PG.CLASSIFCONTA AS CLASSIFCONTAGRUPOEMP, PG.DESCRCONTA AS "
    "DESCRCONTAGRUPOEMP";

} // namespace

ComandoRelacao TnGrupoEmpresaRelacionarPlanoBase::GetSQLPlano() const {
    // SelectPlano ends inside its WHERE clause, which lets the conditions below be appended with
    // AND.
    std::string sql = SelectPlano();
    if (FRecParams.OpcaoListar == TOpcaoListar::ComRelacionamento)
        sql += " AND (PG.CODIGOCONTAGRUPOEMP IS NOT NULL)";
    else if (FRecParams.OpcaoListar == TOpcaoListar::SemRelacionamento)
        sql += " AND (PG.CODIGOCONTAGRUPOEMP IS NULL)";
    // Codes and ranges become checked literals (EFiltroInvalido on anything else).
    if (const auto contas = fw::Trim(FRecParams.ContaContabil); !contas.empty())
        sql += fw::FilterInterval("PP.CONTACTB", contas, fw::TipoFiltro::Numerico, true);
    sql += " ORDER BY PP.CLASSIFCONTA, PP.DESCRCONTA, PP.TIPOCONTA";
    // The group chart comes first because the join that names it precedes the :pChave of the WHERE
    // clause.
    return {.sql = std::move(sql),
            .valores = {fw::Variant(FRecParams.CodigoPlanoGrupoEmp), fw::Variant(ValorChave())}};
}

std::string TnGrupoEmpresaRelacionarPlanoBase::GetSqlGravar(TTipoAlteracaoRelacao tipo) const {
    const auto chaveEConta = CampoChaveRelacao() + " = :pChave AND " + CampoContaRelacao() + " = :pConta";
    switch (tipo) {
    case TTipoAlteracaoRelacao::Inserir:
        return "INSERT INTO " + TabelaRelacao() + " (" + CampoChaveRelacao() + ", " + CampoContaRelacao() +
               ", CODIGOPLANOGRUPOEMP, CODIGOCONTAGRUPOEMP) VALUES (:pChave, :pConta, :pPlano, :pContaGrupo)";
    case TTipoAlteracaoRelacao::Atualizar:
        return "UPDATE " + TabelaRelacao() + " SET CODIGOCONTAGRUPOEMP = :pContaGrupo WHERE " + chaveEConta +
               " AND CODIGOPLANOGRUPOEMP = :pPlano";
    case TTipoAlteracaoRelacao::Excluir:
        return "DELETE FROM " + TabelaRelacao() + " WHERE " + chaveEConta +
               " AND CODIGOPLANOGRUPOEMP = :pPlano";
    case TTipoAlteracaoRelacao::Nenhuma:
        break;
    }
    // Nenhuma ends here, as would a value outside the enum.
    throw std::logic_error("no statement for a row without change");
}

// In the order each statement names them.
std::vector<fw::Variant>
TnGrupoEmpresaRelacionarPlanoBase::ValoresGravar(TTipoAlteracaoRelacao tipo, const fw::Variant& conta,
                                                 const fw::Variant& plano,
                                                 const fw::Variant& contaGrupo) const {
    // For key 3, account 120, group chart 2 and group account 45, an update binds 45, 3, 120, 2
    // and an insert 3, 120, 2, 45; a delete leaves the group account out.
    const fw::Variant chave(ValorChave());
    if (tipo == TTipoAlteracaoRelacao::Atualizar) return {contaGrupo, chave, conta, plano};
    if (tipo == TTipoAlteracaoRelacao::Inserir) return {chave, conta, plano, contaGrupo};
    return {chave, conta, plano};
}

std::string TnGrupoEmpresaRelacionarPlanoPadrao::SelectPlano() const {
    return std::string("SELECT PP.CODIGOPADRAO AS CampoChave, ") + kColunasRelacionarPlano +
           ", CAST(1 AS INTEGER) AS PodeAlterar FROM PLANOPADRAO PP LEFT JOIN " +
           RelacaoGrupoRelacionarPlano("PLANOGRUPOEMPRELACPADRAO", "CODIGOPADRAO", "CONTACTBPADRAO") +
           " WHERE PP.CODIGOPADRAO = :pChave";
}

// An account that also exists in the standard chart configured for the company gets PodeAlterar 0.
// The plain JOIN on CFGEMPRESACTB means that a company with no row there yields no accounts.
std::string TnGrupoEmpresaRelacionarPlanoEspecifico::SelectPlano() const {
    return std::string("SELECT PP.CODIGOEMPRESA AS CampoChave, ") + kColunasRelacionarPlano +
           ", CAST(CASE WHEN PA.CONTACTB IS NULL THEN 1 ELSE 0 END AS INTEGER) AS PodeAlterar FROM "
           "PLANOESPEC "
           "PP LEFT JOIN " +
           RelacaoGrupoRelacionarPlano("PLANOGRUPOEMPRELACESPEC", "CODIGOEMPRESA", "CONTACTB") +
           " JOIN CFGEMPRESACTB CF ON "
           "CF.CODIGOEMPRESA = PP.CODIGOEMPRESA LEFT JOIN PLANOPADRAO PA ON PA.CODIGOPADRAO = "
           "CF.CODIGOPADRAO "
           "AND PA.CONTACTB = PP.CONTACTB WHERE PP.CODIGOEMPRESA = :pChave";
}

} // namespace vorn
