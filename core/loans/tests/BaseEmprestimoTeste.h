/*
 * Gives loan tests a prepared database, an open session and short helpers for contracts and plans.
 * PrepararEmpresasEmprestimo writes the fixed rows, kPreparoEmprestimo hands it to the test
 * database, and the fixture connects a session to that database with company 1, establishment 1
 * selected. A test usually fills an AcordoTeste, stores it with InserirAcordo or AcordoComPlano,
 * and then checks the tables through Contar or Consultar.
 */
#pragma once
// The small setting of the loan tests: companies 1 (establishments 1 and 2) and 2, accounting table 1 of
// each, and helpers to write a contract and read the stored plan.

#include "core/loans/ServicoPlanoEmprestimo.h"
#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace vorn::teste {

// Companies are written first, since the later rows carry their codes. Only company 1 gets
// accounting settings and accounts, so a posting test for company 2 has to add its own.
inline void PrepararEmpresasEmprestimo(fw::Conexao& con) {
    con.ExecuteDirect("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Alfa'), (2, 'Beta')");
    con.ExecuteDirect("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, APELIDOESTAB) VALUES "
                      "(1, 1, 'Matriz', 'MATRIZ'), (1, 2, 'Filial', 'FILIAL'), (2, 1, 'Beta', 'BETA')");
    con.ExecuteDirect(
        "INSERT INTO TABELACTBFIS (CODIGOEMPRESA, CODIGOTABCTBFIS, DESCRTABCTBFIS, FORMATABCTBFIS) "
        "VALUES (1, 1, 'Empréstimos', 1), (2, 1, 'Empréstimos', 1)");
    // The default contract date and first due date of AcordoTeste, 2026-01-10 and 2026-02-10, lie
    // within this exercise.
    con.ExecuteDirect("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC) VALUES "
                      "(1, '2026-01-01', '2026-12-31')");
    con.ExecuteDirect("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, NATURGRUPO1, NATURGRUPO2, NATURGRUPO3, "
                      "NATURGRUPO4) VALUES (1, 1, -1, -1, 1)");
    // Analytic accounts: 11 bank, 12 prepaid interest, 21 loans short term, 22 loans long term, 41 interest
    // expense, 42 charges.
    for (const auto& [conta, classif, tipo] : std::vector<std::tuple<int, const char*, int>>{{1, "1", 1},
                                                                                             {11, "1.01", 2},
                                                                                             {12, "1.02", 2},
                                                                                             {2, "2", 1},
                                                                                             {21, "2.01", 2},
                                                                                             {22, "2.02", 2},
                                                                                             {4, "4", 1},
                                                                                             {41, "4.01", 2},
                                                                                             {42, "4.02", 2}})
        con.ExecuteDirect(
            "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA, "
            "APELIDOCONTA, TIPOCONTROLECONTABIL) VALUES (1, :c, :k, :t, :d, :a, 'LN')",
            {conta, classif, tipo, std::string("Conta ") + classif, "AP" + std::to_string(conta)});
    // Clears the code first so that the insert cannot collide with a row already in the table.
    con.ExecuteDirect("DELETE FROM HISTORICOCTB WHERE CODIGOHISTCTB = 30");
    con.ExecuteDirect(
        "INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB, STATUS) VALUES (30, 'Empréstimo', 0)");
}

// Being inline, it is one object for all test sources that include this header, not a copy in
// each.
inline const fw::teste::PreparoBanco kPreparoEmprestimo{"emprestimo", &PrepararEmpresasEmprestimo};

// An aggregate with defaults, so a test names only what matters to it, such as {.acordo = 2,
// .parcelas = 12}. Two contracts in one establishment need different acordo values.
struct AcordoTeste {
    int empresa = 1;
    int estab = 1;
    int acordo = 1;
    // Amount and rate are text because InserirAcordo parses them into decimals, which avoids
    // binary floating-point rounding.
    const char* valor = "1000.00";
    const char* taxa = "1";
    int parcelas = 3;
    int amortizacao = 1;
    fw::Data contrato{2026, 1, 10};
    fw::Data vencimento{2026, 2, 10};
    int tabela = 1;
};

class BaseEmprestimoTeste : public ::testing::Test {
protected:
    BaseEmprestimoTeste() {
        // The raw pointer is taken before the move: the session then owns the dialogs, and the
        // tests reach them through dialogos for as long as the session lives.
        auto d = std::make_unique<fw::DialogosRoteirizados>();
        dialogos = d.get();
        sessao.SetDialogos(std::move(d));
        // A test about a user with fewer rights has to clear this flag itself.
        sessao.GetUsuario().administrador = true;
        Selecionar(1, 1);
    }

    // The selection is held twice, as numbers in the session's selection and as text in the
    // globals, and both must agree. It does not touch an AcordoTeste, so a test for another
    // company sets the contract's fields as well.
    void Selecionar(int empresa, int estab) {
        sessao.Selecao().SetParam("CodigoEmpresa", empresa);
        sessao.Selecao().SetParam("CodigoEstab", estab);
        sessao.GetGlobais().Gravar("gCodigoEmpresa", std::to_string(empresa));
        sessao.GetGlobais().Gravar("gCodigoEstab", std::to_string(estab));
    }
    void Exec(std::string_view sql, const fw::Valores& v = {}) { con.ExecuteDirect(sql, v); }
    std::unique_ptr<fw::RowSet> Consultar(std::string_view sql, const fw::Valores& v = {}) {
        return con.ExecuteQuery(sql, v);
    }
    // Reads the first column of the first row, so it needs a query that yields a row even when
    // nothing matches, as COUNT(*) does.
    int Contar(std::string_view sql, const fw::Valores& v = {}) {
        return Consultar(sql, v)->Valor(0, 0).AsInt();
    }

    // The contract number comes from the code: acordo 7 is stored as "C-7", the number to use when
    // matching a payment to it. The values follow the order of the parameters in the text. ORIGEM
    // is 0 here, while the Open Finance import stores 1.
    void InserirAcordo(const AcordoTeste& a) {
        Exec("INSERT INTO ACORDOEMPRESTIMO (CODIGOEMPRESA, CODIGOESTAB, CODIGOACORDO, ORIGEM, NOMEBANCO, "
             "NUMEROCONTRATO, VALORCONTRATO, DATACONTRATO, MODALIDADE, OPCAOAMORTIZACAO, PARCELAS, "
             "DATAVENCIMENTO, PERIODPARCOPENFINANCE, PERCENTUALJUROS, VALORENCARGOS, TIPOIOF, TIPOSEGURO, "
             "CODIGOTABCTBFIS) VALUES (:e, :s, :a, 0, 'BANCO A', :n, :v, :dc, 1, :am, :p, :dv, 4, :t, 0, 1, "
             "1, :tab)",
             {a.empresa, a.estab, a.acordo, "C-" + std::to_string(a.acordo), fw::Decimal::Parse(a.valor),
              a.contrato, a.amortizacao, a.parcelas, a.vencimento, fw::Decimal::Parse(a.taxa), a.tabela});
    }
    // Without a renegotiation the key carries 0 and means the contract's own plan.
    ChavePlanoEmprestimo Chave(const AcordoTeste& a, int renegociacao = 0) {
        return {.empresa = a.empresa, .estab = a.estab, .acordo = a.acordo, .renegociacao = renegociacao};
    }
    // The contract and its plan, stored.
    void AcordoComPlano(const AcordoTeste& a) {
        // The contract must be stored first, as the service finds it by key. The same origem then
        // goes to Carregar and to Gravar, so the plan is saved against the very data it was made
        // from.
        InserirAcordo(a);
        ServicoPlanoEmprestimo servico(sessao);
        const auto origem = servico.DadosDoPlano(Chave(a));
        servico.Gravar(Chave(a), origem, servico.Carregar(Chave(a), origem));
    }
    // Counts without regard to TIPOPARCELA or renegotiation, so rows of type 0, which
    // MarcarParcela leaves alone, are included.
    int Parcelas(const AcordoTeste& a) {
        return Contar(
            "SELECT COUNT(*) FROM PARCELAACORDOEMPRESTIMO WHERE CODIGOEMPRESA = :e AND CODIGOESTAB = :s "
            "AND CODIGOACORDO = :a",
            {a.empresa, a.estab, a.acordo});
    }
    // The column name is joined into the SQL because a name cannot be bound as a parameter.
    // MarcarParcela(a, 2, "PROVISAO", 1) gives installment 2 the provision that the Open Finance
    // settlement asks for. Renegotiations are not told apart: each row with that number changes.
    void MarcarParcela(const AcordoTeste& a, int numero, const char* coluna, int valor) {
        Exec(std::string("UPDATE PARCELAACORDOEMPRESTIMO SET ") + coluna +
                 " = :v WHERE CODIGOEMPRESA = :e AND CODIGOESTAB = :s AND CODIGOACORDO = :a AND TIPOPARCELA "
                 "<> 0 "
                 "AND NUMEROPARCELA = :n",
             {valor, a.empresa, a.estab, a.acordo, numero});
    }
    // The caller's dono owns the module, so the returned reference is good only while dono holds
    // it. A class of another kind makes the cast throw std::bad_cast, which fails the test before
    // Abrir runs.
    fw::TnDMClientDataSet& Abrir(fw::PtrDM& dono, const char* classe) {
        dono = fw::CriarDMNovo(classe);
        auto& dm = dynamic_cast<fw::TnDMClientDataSet&>(*dono);
        dm.Abrir();
        return dm;
    }

    // The order of these members matters: the session connects through banco, and escopo and con
    // refer to the session. They are destroyed in reverse, so the scope ends before the session
    // and the session before the database.
    fw::teste::BancoTeste banco{fw::teste::comEsquema, kPreparoEmprestimo};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::DialogosRoteirizados* dialogos = nullptr;
};

} // namespace vorn::teste
