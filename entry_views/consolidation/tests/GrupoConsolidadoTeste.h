#pragma once
// Three companies in business group 1 over group chart 1, written by hand, for the consolidated balances.
//
// Company charts (the same accounts in each; natures 1 debit, -1 credit):
//   1 "1" S, 2 "1.1" A Caixa, 3 "1.2" A Clientes, 4 "2" S, 5 "2.1" A Fornecedores, 6 "3" S, 7 "3.1" A Vendas,
//   8 "4" S, 9 "4.1" S Administrativas, 10 "4.1.01" A Aluguel, 11 "4.1.02" A Energia.
//   Group natures 1, -1, -1, 1; company 3 keeps group 4 as credit (its expenses enter inverted).
// Group chart 1 (groups 3 credit, 4 debit): 100 "1" S, 101 "1.1" A, 102 "1.2" A, 103 "1.3" A (no link),
//   200 "2" S, 201 "2.1" A, 300 "3" S, 301 "3.1" A, 400 "4" S, 401 "4.1" S, 402 "4.1.01" A; account 101 is
//   "Cash" in language 2.
// Links: company 1: 2, 3 -> 101, 5 -> 201, 7 -> 301, 9 (synthetic) -> 402 (10 and 11 inherit it);
//   company 2: 2 -> 101, 3 -> 102, 5 -> 201, 7 -> 301, 10 -> 401 (a synthetic group account), 9 and 11 none;
//   company 3: 2 -> 101, 7 -> 301, 9 -> 402.
// Group 1 ("Grupo Um"): company 1 controlling from 2024-01-01 (100 %); company 2 controlled 2024-01-01 to
//   2024-01-31 (80 %) and again from 2024-03-01 (60 %); company 3 controlled 2024-01-01 to 2024-02-15 (50 %).
// Group 2 ("Grupo Dois") on the same chart: company 1 controlling from 2024-01-01.
// Entries (debit account / credit account):
//   company 1: 2024-01-10 2/7 880, 2024-02-05 3/7 120, 2024-03-20 10/2 200;
//   company 2: 2024-01-15 2/5 200, 2024-02-10 2/7 400 (outside the group), 2024-03-12 10/2 100, 11/2 50,
//     2024-03-25 2/7 600;
//   company 3: 2024-01-20 10/2 80, 2024-03-05 2/7 999 (after it left).
// Eliminations: group 1, January: holder company 1 account 101, counterpart company 2 account 201, 300;
//   group 1, March: holder 101, counterpart company 2 account 301, 50; group 2, January: 101 / 201, 999.
// Adjustment: group 1, January: debit 301, credit 201, 50.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Conexao.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace vorn::teste {

inline void PreencherGrupoConsolidado(fw::Conexao& con) {
    const auto sql = [&](const std::string& texto, const fw::Valores& valores = {}) {
        fw::ExecutarSQLDireto(con, texto, valores);
    };
    sql("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Alfa'), (2, 'Beta'), (3, 'Gama')");
    struct Conta {
        int codigo;
        const char* classif;
        int tipo;
        const char* descr;
    };
    const Conta contas[] = {
        {1, "1", 1, "Ativo"},         {2, "1.1", 2, "Caixa"},        {3, "1.2", 2, "Clientes"},
        {4, "2", 1, "Passivo"},       {5, "2.1", 2, "Fornecedores"}, {6, "3", 1, "Receitas"},
        {7, "3.1", 2, "Vendas"},      {8, "4", 1, "Despesas"},       {9, "4.1", 1, "Administrativas"},
        {10, "4.1.01", 2, "Aluguel"}, {11, "4.1.02", 2, "Energia"}};
    for (int empresa : {1, 2, 3}) {
        const int naturezaDespesa = empresa == 3 ? -1 : 1;
        sql("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB) VALUES (:e, 1, 'Matriz')", {empresa});
        sql("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, NATURGRUPO1, NATURGRUPO2, NATURGRUPO3, NATURGRUPO4) "
            "VALUES "
            "(:e, 1, -1, -1, :n)",
            {empresa, naturezaDespesa});
        for (const auto& c : contas) {
            const char g = c.classif[0];
            const int natureza = g == '1' ? 1 : g == '4' ? naturezaDespesa : -1;
            sql("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA, "
                "NATURSALDO, "
                "TIPOCONTACALC, TIPOCONTROLECONTABIL) VALUES (:e, :c, :cl, :t, :d, :n, 0, 'LN')",
                {empresa, c.codigo, c.classif, c.tipo, c.descr, natureza});
        }
    }
    sql("INSERT INTO PLANOGRUPOEMPRESACFG (CODIGOPLANOGRUPOEMP, DESCRPLANOGRUPOEMP, MASCCLASSIFPLANO, "
        "NATUREZAGRUPO3, NATUREZAGRUPO4) VALUES (1, 'Plano do grupo', '9.9.99', -1, 1)");
    sql("INSERT INTO PLANOGRUPOEMPRESACONTAS (CODIGOPLANOGRUPOEMP, CODIGOCONTAGRUPOEMP, CLASSIFCONTA, "
        "DESCRCONTA, "
        "TIPOCONTA) VALUES (1, 100, '1', 'Ativo', 1), (1, 101, '1.1', 'Disponível', 2), (1, 102, '1.2', "
        "'Créditos', 2), (1, 103, '1.3', 'Estoques', 2), (1, 200, '2', 'Passivo', 1), (1, 201, '2.1', "
        "'Obrigações', 2), (1, 300, '3', 'Receitas', 1), (1, 301, '3.1', 'Receita Bruta', 2), (1, 400, '4', "
        "'Despesas', 1), (1, 401, '4.1', 'Administrativas', 1), (1, 402, '4.1.01', 'Ocupação', 2)");
    sql("INSERT INTO PLANOGRUPOEMPRESAIDIOMA (CODIGOPLANOGRUPOEMP, CODIGOCONTAGRUPOEMP, CODIGOIDIOMA, "
        "DESCRCONTA) "
        "VALUES (1, 101, 2, 'Cash')");
    const std::pair<int, std::pair<int, int>> ligacoes[] = {
        {1, {2, 101}}, {1, {3, 101}}, {1, {5, 201}}, {1, {7, 301}}, {1, {9, 402}},
        {2, {2, 101}}, {2, {3, 102}}, {2, {5, 201}}, {2, {7, 301}}, {2, {10, 401}},
        {3, {2, 101}}, {3, {7, 301}}, {3, {9, 402}}};
    for (const auto& [empresa, l] : ligacoes)
        sql("INSERT INTO PLANOGRUPOEMPRELACESPEC (CODIGOEMPRESA, CONTACTB, CODIGOPLANOGRUPOEMP, "
            "CODIGOCONTAGRUPOEMP) VALUES (:e, :c, 1, :g)",
            {empresa, l.first, l.second});
    sql("INSERT INTO RELACAOEMPCONSOLIDADAS (CODIGORELACAOEMP, NOMEEMPRESARIAL, CODIGOPLANOGRUPOEMP) VALUES "
        "(1, "
        "'Grupo Um', 1), (2, 'Grupo Dois', 1)");
    sql("INSERT INTO RELACAOEMPCONSOLIDADASDET (CODIGORELACAOEMP, CODIGOEMPRESA, DATAINICIAL, DATAFINAL, "
        "TIPOEMPRESA, PERCENTPARTICIPACAO) VALUES (1, 1, '2024-01-01', NULL, 0, 100), (1, 2, '2024-01-01', "
        "'2024-01-31', 1, 80), (1, 2, '2024-03-01', NULL, 1, 60), (1, 3, '2024-01-01', '2024-02-15', 1, 50), "
        "(2, 1, '2024-01-01', NULL, 0, 100)");
    struct Lcto {
        int empresa;
        fw::Data data;
        int deb;
        int cred;
        int valor;
    };
    const Lcto lctos[] = {{1, {2024, 1, 10}, 2, 7, 880},  {1, {2024, 2, 5}, 3, 7, 120},
                          {1, {2024, 3, 20}, 10, 2, 200}, {2, {2024, 1, 15}, 2, 5, 200},
                          {2, {2024, 2, 10}, 2, 7, 400},  {2, {2024, 3, 12}, 10, 2, 100},
                          {2, {2024, 3, 12}, 11, 2, 50},  {2, {2024, 3, 25}, 2, 7, 600},
                          {3, {2024, 1, 20}, 10, 2, 80},  {3, {2024, 3, 5}, 2, 7, 999}};
    int chave = 0;
    for (const auto& l : lctos)
        sql("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
            "CONTACTBCRED, VALORLCTOCTB, TIPOLANCAMENTO) VALUES (:e, :k, 1, :d, :db, :cr, :v, 'LN')",
            {l.empresa, ++chave, l.data, l.deb, l.cred, fw::Decimal(l.valor)});
    struct Eliminacao {
        int sequencia;
        int grupo;
        fw::Data competencia;
        int contraparte;
        int valor;
    };
    for (const auto& e : {Eliminacao{1, 1, {2024, 1, 1}, 201, 300}, Eliminacao{2, 1, {2024, 3, 1}, 301, 50},
                          Eliminacao{3, 2, {2024, 1, 1}, 201, 999}}) {
        sql("INSERT INTO VALORELIMINADOEMPDETENTORA (SEQUENCIA, COMPETENCIA, CODIGORELACAOEMP, "
            "EMPRESADETENTORA, "
            "CODIGOPLANOGRUPOEMP, CONTADETENTORA) VALUES (:s, :c, :g, 1, 1, 101)",
            {e.sequencia, e.competencia, e.grupo});
        sql("INSERT INTO VALORELIMINADOEMPCONTRAPARTE (SEQUENCIA, CODIGOPLANOGRUPOEMP, EMPRESACONTRAPARTE, "
            "CONTACONTRAPARTE, VALORELIMINADO) VALUES (:s, 1, 2, :c, :v)",
            {e.sequencia, e.contraparte, fw::Decimal(e.valor)});
    }
    sql("INSERT INTO LCTOAJUSTEHOLDING (COMPETENCIA, CODIGORELACAOEMP, CODIGOPLANOGRUPOEMP) VALUES "
        "('2024-01-01', "
        "1, 1)");
    sql("INSERT INTO LCTOAJUSTEHOLDINGDET (COMPETENCIA, CODIGORELACAOEMP, CODIGOPLANOGRUPOEMP, SEQ, "
        "CODIGOCONTAGRUPOEMPDEB, CODIGOCONTAGRUPOEMPCRE, VALOR) VALUES ('2024-01-01', 1, 1, 1, 301, 201, "
        "50)");
}

class GrupoConsolidadoTeste : public ::testing::Test {
protected:
    // The figures of one row as "ant/deb/cred/mov/atual" (plain decimals).
    static std::string Valores(fw::TnClientDataSet& ds) {
        std::string texto;
        for (const char* campo : {"SaldoAnterior", "Debito", "Credito", "Movimento", "SaldoAtual"})
            texto += (texto.empty() ? "" : "/") + ds.FieldByName(campo).AsDecimal().Normalized().ToString();
        return texto;
    }
    // The row of the account on the date; fails the test when there is none.
    static bool Achar(fw::TnClientDataSet& ds, std::int64_t conta, fw::Data data) {
        for (ds.First(); !ds.Eof(); ds.Next())
            if (ds.FieldByName("CodigoConta").Value().AsInt64() == conta &&
                ds.FieldByName("DataSaldo").AsData() == data)
                return true;
        ADD_FAILURE() << "no row for " << conta << " on " << data.ToString();
        return false;
    }
    static std::string Campo(fw::TnClientDataSet& ds, std::int64_t conta, fw::Data data, const char* campo) {
        if (!Achar(ds, conta, data)) return "?";
        return ds.FieldByName(campo).AsDecimal().Normalized().ToString();
    }
    static std::string Linha(fw::TnClientDataSet& ds, std::int64_t conta, fw::Data data) {
        return Achar(ds, conta, data) ? Valores(ds) : "?";
    }

    fw::teste::BancoTeste banco{fw::teste::comEsquema,
                                fw::teste::PreparoBanco{"GrupoConsolidado", PreencherGrupoConsolidado}};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
};

} // namespace vorn::teste
