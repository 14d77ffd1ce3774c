/*
 * Seeds a small accounting database and offers a test fixture on top of it.
 * PrepararEmpresaOrcamento writes the base rows, kPreparoOrcamento hands that function to the test
 * database, and BaseOrcamentoTeste opens an administrator session on company 1 with scripted
 * dialogs. Tests add budgets and entries through the short insert helpers and compare stored
 * budgets through Tabelas. The fixture's members depend on one another in declaration order.
 */
#pragma once
// The small company every budget test starts from. Company 1 keeps cost centres; company 2 has no accounting
// configuration. Chart of company 1 (code, classification, kind):
//   1 "1" S, 2 "1.1" S, 3 "1.1.01" A, 6 "1.1.02" A, 20 "1.10" S, 21 "1.10.01" A,
//   50 "1.2" S, 4 "1.2.01" A (a descendant with a lower code than its group),
//   90 "2" S, 91 "2.1" S, 9 "2.1.01" A (synthetic rows after the last analytic code).
// Cost centres of company 1: 100 "1" S, 101 "1.01" A, 102 "1.02" A; company 2 has 201 "1.01" A and the
// same chart codes 3 (analytic) and 1 (synthetic). Establishments 1 and 2 (company 1) and 1 (company 2),
// currency 0, budget types 1 and 2 of company 1.

#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"
#include "framework/messages/Dialogos.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace vorn::teste {

// Rows are inserted from the general to the dependent: companies, then branches, chart and cost
// centres, so each row finds the company it refers to.
inline void PrepararEmpresaOrcamento(fw::Conexao& con) {
    const auto exec = [&](std::string_view sql, const fw::Valores& v = {}) { con.ExecuteDirect(sql, v); };
    exec("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Alfa'), (2, 'Beta')");
    exec("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, APELIDOESTAB) VALUES "
         "(1, 1, 'Matriz', 'MATRIZ'), (1, 2, 'Filial', 'FILIAL'), (2, 1, 'Beta', 'BETA')");
    exec("INSERT INTO MOEDA (CODIGOMOEDA, NOMEMOEDA, TIPOCOTACAO) VALUES (0, 'Real', 0)");
    exec("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, UTILCENTROCUSTO) VALUES (1, '1')");
    // In the last column 1 is a synthetic account and 2 an analytic one. "1.1" and "1.10" are
    // siblings although one text begins with the other, so code that compares classifications
    // without regard to the dot would wrongly take 21 as a descendant of 2.
    for (const auto& [empresa, conta, classif, tipo] :
         std::vector<std::tuple<int, int, const char*, int>>{{1, 1, "1", 1},
                                                             {1, 2, "1.1", 1},
                                                             {1, 3, "1.1.01", 2},
                                                             {1, 6, "1.1.02", 2},
                                                             {1, 20, "1.10", 1},
                                                             {1, 21, "1.10.01", 2},
                                                             {1, 50, "1.2", 1},
                                                             {1, 4, "1.2.01", 2},
                                                             {1, 90, "2", 1},
                                                             {1, 91, "2.1", 1},
                                                             {1, 9, "2.1.01", 2},
                                                             {2, 1, "1", 1},
                                                             {2, 3, "1.01", 2}})
        exec("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA, "
             "NATURSALDO) "
             "VALUES (:e, :c, :cl, :t, :d, 1)",
             {empresa, conta, classif, tipo, std::string("Conta ") + classif});
    for (const auto& [empresa, centro, classif, tipo] : std::vector<std::tuple<int, int, const char*, int>>{
             {1, 100, "1", 1}, {1, 101, "1.01", 2}, {1, 102, "1.02", 2}, {2, 201, "1.01", 2}})
        exec(
            "INSERT INTO CENTROCUSTO (CODIGOEMPRESA, CODIGOCENTROCUSTO, TIPOCENTROCUSTO, CLASSIFCENTROCUSTO, "
            "DESCRCENTROCUSTO) VALUES (:e, :c, :t, :cl, :d)",
            {empresa, centro, tipo, classif, std::string("Centro ") + classif});
    exec("INSERT INTO TIPOORCAMENTO (CODIGOEMPRESA, CODIGOTIPOORCAM, DESCRTIPOORCAM) VALUES "
         "(1, 1, 'Anual'), (1, 2, 'Revisado')");
}

// Being an inline variable, it is one object however many test sources include this header.
inline const fw::teste::PreparoBanco kPreparoOrcamento{"orcamento", &PrepararEmpresaOrcamento};

class BaseOrcamentoTeste : public ::testing::Test {
protected:
    BaseOrcamentoTeste() {
        // The raw pointer is taken before the move, since the unique_ptr is empty afterwards. The
        // session owns the dialogs, and tests use the pointer to script or inspect them while the
        // session lives.
        auto d = std::make_unique<fw::DialogosRoteirizados>();
        dialogos = d.get();
        sessao.SetDialogos(std::move(d));
        sessao.GetUsuario().administrador = true;
        sessao.GetGlobais().Gravar("gCodigoEmpresaAtiva", "1");
    }

    void Exec(std::string_view sql, const fw::Valores& v = {}) { con.ExecuteDirect(sql, v); }
    std::unique_ptr<fw::RowSet> Consultar(std::string_view sql, const fw::Valores& v = {}) {
        return con.ExecuteQuery(sql, v);
    }
    // Adds an accounting budget row for company 1 in currency 0. The value comes as text and is
    // parsed to Decimal, so "0.10" is stored exactly, without passing through binary floating
    // point.
    void Ctb(int estab, int tipo, int conta, fw::Data data, const char* valor) {
        Exec("INSERT INTO ORCAMENTOCTB (CODIGOEMPRESA, CODIGOESTAB, CODIGOTIPOORCAM, CODIGOMOEDA, CONTACTB, "
             "DATAORCAM, VALORORCAM) VALUES (1, :e, :t, 0, :c, :d, :v)",
             {estab, tipo, conta, data, fw::Decimal::Parse(valor)});
    }
    // The managerial counterpart of Ctb: the same fixed company and currency, plus the cost
    // centre.
    void Ger(int estab, int tipo, int conta, int centro, fw::Data data, const char* valor) {
        Exec("INSERT INTO ORCAMENTOGER (CODIGOEMPRESA, CODIGOESTAB, CODIGOTIPOORCAM, CODIGOMOEDA, CONTACTB, "
             "CODIGOCENTROCUSTO, DATAORCAMGER, VALORORCAMGER) VALUES (1, :e, :t, 0, :c, :cc, :d, :v)",
             {estab, tipo, conta, centro, data, fw::Decimal::Parse(valor)});
    }
    // A posted entry; the database keeps the balances the engines read.
    void Lancar(int chave, int estab, fw::Data data, int debito, int credito, const char* valor) {
        // Type 'LN' and origin '01' are fixed because budget tests vary just the key, branch,
        // date, accounts and value. One row holds both the debit and the credit account.
        Exec("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
             "CONTACTBCRED, "
             "VALORLCTOCTB, TIPOLANCAMENTO, CODIGOORIGLCTOCTB) VALUES (1, :k, :e, :d, :deb, :cred, :v, 'LN', "
             "'01')",
             {chave, estab, data, debito, credito, fw::Decimal::Parse(valor)});
    }
    // Every stored budget row, for comparing before and after.
    std::vector<std::string> Tabelas() {
        std::vector<std::string> linhas;
        // The accounting query selects a constant 0 in the cost centre's place, so both queries
        // give six columns with the date at index 4 and the value at index 5.
        for (const char* sql :
             {"SELECT CODIGOESTAB, CODIGOTIPOORCAM, CONTACTB, 0, DATAORCAM, VALORORCAM FROM ORCAMENTOCTB",
              "SELECT CODIGOESTAB, CODIGOTIPOORCAM, CONTACTB, CODIGOCENTROCUSTO, DATAORCAMGER, VALORORCAMGER "
              "FROM ORCAMENTOGER"}) {
            // Sorting by the first five columns makes the snapshot independent of the order in
            // which the rows were written, so two calls can be compared directly.
            const auto rs = Consultar(std::string(sql) + " ORDER BY 1, 2, 3, 4, 5");
            for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
                std::string l;
                // The value is brought to two decimals so that 10 and 10.00 give the same text. A
                // managerial row of 10 for branch 1, type 1, account 3 and centre 101 starts with
                // "1|1|3|101|" and ends with "|10.00".
                for (std::size_t c = 0; c < 6; ++c)
                    l += (c ? "|" : "") + (c == 4   ? rs->Valor(i, c).AsData().ToString()
                                           : c == 5 ? rs->Valor(i, c).AsDecimal().Rescale(2).ToString()
                                                    : rs->Valor(i, c).AsString());
                linhas.push_back(l);
            }
        }
        return linhas;
    }

    // Order matters: the session connects to this database, the scope and the connection reference
    // need the session, and destruction runs the other way, so the database outlives its users.
    fw::teste::BancoTeste banco{fw::teste::comEsquema, kPreparoOrcamento};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    // The initializer runs before the constructor's body, which then sets the real pointer.
    fw::DialogosRoteirizados* dialogos = nullptr;
};

} // namespace vorn::teste
