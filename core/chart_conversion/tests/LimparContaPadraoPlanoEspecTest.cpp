// Invalid accounts in the standard range: deleted when unused, moved above the range with every row that
// names them otherwise, one transaction per company. SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "core/chart_conversion/DescritoresTrocaPlano.h"
#include "framework/base/Decimal.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Dialogos.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/SaldosCtbTeste.h"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

namespace vorn {
namespace {

using fw::Variant;

// Each test starts from the same three companies, runs the conversion through Executar, then
// compares the message tree (Arvore) and the table rows (Linhas) with expected text. Tests add
// their own rows before the run, so changing an account or code in SetUp shifts the expected
// results of several tests.
class LimparContaPadraoPlanoEspecTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto dialogos = std::make_unique<fw::DialogosRoteirizados>();
        // The raw pointer is taken before the move, since the unique_ptr is empty afterwards and
        // Executar still has to queue answers on the object the session now holds.
        dialogos_ = dialogos.get();
        sessao.SetDialogos(std::move(dialogos));
        // The range ends at 99999, so the first code a moved account can take is 100000.
        Exec("INSERT INTO CFGPLANOPADRAO (CODIGOPADRAO, DESCRPLANO, CONTAINICIAL, CONTAFINAL) VALUES (5, "
             "'Padrão', 1, "
             "99999)");
        // Of the accounts created below, 100 and 110 are the ones the standard chart has; the
        // others with codes up to 99999 are the invalid ones.
        Exec("INSERT INTO PLANOPADRAO (CODIGOPADRAO, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) VALUES "
             "(5, 100, 1, "
             "'1', 'ATIVO'), (5, 110, 2, '1.01', 'CAIXA')");
        Exec("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Alfa'), (2, 'Beta'), (3, 'Sem "
             "Padrao')");
        for (int e : {1, 2, 3}) {
            // Company 3 gets a NULL standard, which makes the run report it and leave its accounts
            // alone.
            Exec("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, CODIGOPADRAO) VALUES (:e, :p)",
                 {e, e == 3 ? Variant() : Variant(5)});
            // Each row is one case: 150 has no use, 160 gets a balance and 170 gets entries below.
            // 180 is 1.1, and 1.10 merely begins with the same characters, so it has no child. 300
            // and 310 must survive because their descendant 3.1.01 sits at 200001, above the
            // range.
            for (auto [conta, tipo, classif, descr] :
                 std::vector<std::tuple<int, int, const char*, const char*>>{
                     {100, 1, "1", "ATIVO"},
                     {110, 2, "1.01", "CAIXA"},
                     {150, 2, "1.02", "SEM USO"},
                     {160, 2, "1.03", "SO SALDO"},
                     {170, 2, "1.04", "COM LCTOS"},
                     {180, 1, "1.1", "SINTETICA SEM FILHAS"},
                     {200000, 2, "1.10", "NAO E FILHA DE 1.1"},
                     {300, 1, "3", "AVO"},
                     {310, 1, "3.1", "PAI"},
                     {200001, 2, "3.1.01", "NETA"}})
                Exec("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) "
                     "VALUES "
                     "(:e, :c, :t, :k, :d)",
                     {e, conta, tipo, classif, descr});
        }
        // Company 2 keeps only its unused account invalid.
        Exec("DELETE FROM PLANOESPEC WHERE CODIGOEMPRESA = 2 AND CONTACTB IN (160, 170, 180, 300, 310, "
             "200001)");
        // The balance is the sole use of 160, which proves that an account without entries still
        // counts as used.
        Exec("INSERT INTO IMPLSALDOCTB (CODIGOEMPRESA, CODIGOESTAB, CODIGOMOEDA, TIPOLANCAMENTO, CONTACTB, "
             "DATASALDO, "
             "NATUREZASALDO, VALORSALDO) VALUES (1, 1, 0, 'LN', 160, :d, 1, 50)",
             {fw::Data{2022, 12, 31}});
        // The two entries fall in different years, so a move limited to one year would leave one
        // of them on 170. Their credit side, 110, belongs to the standard and must not change.
        int chave = 0;
        for (const auto& data : {fw::Data{2021, 6, 1}, fw::Data{2024, 6, 1}})
            Exec("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
                 "CONTACTBCRED, TIPOLANCAMENTO, VALORLCTOCTB) VALUES (1, :k, 1, :d, 170, 110, 'LN', 25)",
                 {++chave, data});
    }

    void Exec(std::string_view sql, const std::vector<Variant>& v = {}) { con.ExecuteDirect(sql, v); }

    // Turns each row into one string with columns joined by a space and NULL shown as "-". An
    // empty first column adds no separator, so '' followed by 'x' reads as "x".
    std::vector<std::string> Linhas(const std::string& sql) {
        std::vector<std::string> r;
        const auto rs = con.ExecuteQuery(sql);
        for (const auto& l : rs->Linhas()) {
            std::string s;
            for (const auto& v : l)
                s += (s.empty() ? "" : " ") + (v.IsNull() ? std::string("-") : v.AsString());
            r.push_back(s);
        }
        return r;
    }

    // The tree: each node "kind text", children indented.
    std::vector<std::string> Arvore(fw::TnDMPowerParam& p) {
        // Reads two levels, the root's children and their children. The kind is printed as its
        // number, so the expected strings depend on the enum's values.
        std::vector<std::string> r;
        const auto& m = p.ControleMensagem();
        for (int n : m.Filhos()) {
            r.push_back(fmt::format("{} {}", static_cast<int>(m.GetNo(n).tipo), m.GetNo(n).texto));
            for (int f : m.Filhos(n))
                r.push_back(fmt::format("  {} {}", static_cast<int>(m.GetNo(f).tipo), m.GetNo(f).texto));
        }
        return r;
    }

    // The answer to the confirmation is queued before the run because Executar of the module asks
    // for it while running. The module is created without an instance name of its own.
    fw::TnDMPowerParam& Executar(const char* empresas) {
        dialogos_->Responder("LimparContaPadraoPlanoEspec.Confirma", 0);
        auto& p = fw::CriarDMComo<fw::TnDMPowerParam>("TVornDPLimparContaPadraoPlanoEspec");
        p.Param("pCodigoEmpresa").SetValue(empresas);
        p.Executar();
        return p;
    }

    // Declaration order matters: the session needs the database's connection, and the scope and
    // con need the session. Destruction runs in reverse.
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::DialogosRoteirizados* dialogos_ = nullptr;
};

TEST_F(LimparContaPadraoPlanoEspecTest, ContasForaDaFaixa) {
    auto& p = Executar("1..3");
    // Accounts of type 2 come first, then type 1 from the highest classification down: 3.1, 3,
    // 1.1. Children are thus settled before their parents, and new codes are handed out in that
    // same order, 100000 to 100003.
    EXPECT_EQ(Arvore(p), (std::vector<std::string>{
                             "77 0001  Alfa", "  6 Conta inválida excluída: 150 - SEM USO",
                             "  1 Alterada Conta Inválida: 160  Nova Conta: 100000 - SO SALDO",
                             "  1 Alterada Conta Inválida: 170  Nova Conta: 100001 - COM LCTOS",
                             "  1 Alterada conta inválida: 310  Nova conta: 100002 - PAI",
                             "  1 Alterada conta inválida: 300  Nova conta: 100003 - AVO",
                             "  6 Conta inválida excluída: 180 - SINTETICA SEM FILHAS", "77 0002  Beta",
                             "  6 Conta inválida excluída: 150 - SEM USO",
                             "0 0003  Sem Padrao - Não está configurada para utilizar Plano Padrão!",
                             "4 Operação Concluída!"}));
    // A moved account keeps its type and classification and changes just its code; 200000 and
    // 200001 were already above the range and stay.
    EXPECT_EQ(
        Linhas("SELECT CONTACTB, TIPOCONTA, CLASSIFCONTA FROM PLANOESPEC WHERE CODIGOEMPRESA = 1 ORDER BY 1"),
        (std::vector<std::string>{"100 1 1", "110 2 1.01", "100000 2 1.03", "100001 2 1.04", "100002 1 3.1",
                                  "100003 1 3", "200000 2 1.10", "200001 2 3.1.01"}));
    // Every date's entries and the balances follow; nothing names a removed account.
    EXPECT_EQ(Linhas("SELECT CONTACTBDEB, COUNT(*) FROM LCTOCTB GROUP BY CONTACTBDEB"),
              std::vector<std::string>{"100001 2"});
    EXPECT_EQ(Linhas("SELECT CONTACTB FROM IMPLSALDOCTB"), std::vector<std::string>{"100000"});
    // Covers both the deleted codes and the old codes of the moved accounts, for company 1 alone,
    // as company 3 still has them all.
    for (const auto conta : {150, 160, 170, 180, 300, 310})
        EXPECT_TRUE(TabelasQueUsamContaTP(con, 1, conta).empty()) << conta;
    // Left are 100, 110 and 200000; 150 was its one invalid account.
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM PLANOESPEC WHERE CODIGOEMPRESA = 2"),
              std::vector<std::string>{"3"});
    // All ten accounts from SetUp remain, the invalid ones included.
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM PLANOESPEC WHERE CODIGOEMPRESA = 3"),
              std::vector<std::string>{"10"});
}

// A range without any company configured for accounting changes nothing and says so, never "done".
TEST_F(LimparContaPadraoPlanoEspecTest, EmpresaQueNaoExiste) {
    // One absent code and one range that matches none of companies 1 to 3 must give the same
    // result.
    for (const char* empresas : {"9", "40..50"}) {
        SCOPED_TRACE(empresas);
        auto& p = Executar(empresas);
        EXPECT_TRUE(p.ControleMensagem().TemErro());
        // The whole tree is compared, so a company node or a closing "Operação Concluída!" would
        // fail the test.
        EXPECT_EQ(Arvore(p),
                  (std::vector<std::string>{"0 Nenhuma empresa com configuração contábil foi "
                                            "encontrada no intervalo informado: nada foi alterado."}));
        // Destroyed at the end of the pass, after the last use of p, so the next range does not
        // run on this instance.
        fw::DestruirDM("TVornDPLimparContaPadraoPlanoEspec");
    }
}

// New codes stay under the person group's first reserved code; a company whose range has no free code left
// is left as it was, and the other companies go on.
TEST_F(LimparContaPadraoPlanoEspecTest, LimiteDoGrupoEFalhaDesfazEmpresa) {
    // Both companies use a person group. Group 7 reserves from 150000, which leaves company 1 room
    // for its four new codes; group 8 reserves from 100000, directly after the range.
    Exec("INSERT INTO CFGEMPRESAGEM (CODIGOEMPRESA, USAGRUPESSOAPADRAO) VALUES (1, '1'), (2, '1')");
    Exec("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, CODIGOGRUPESSOA) VALUES (1, 7), (2, 8)");
    Exec("INSERT INTO GRUPESSOA (CODIGOGRUPESSOA, INTCONTAFORINI, INTCONTACLIINI) VALUES (7, 150000, "
         "160000), (8, "
         "100000, 110000)");
    // Company 2 gets an account in use, and no code between 99999 and 100000 is free.
    Exec("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
         "CONTACTBCRED, "
         "TIPOLANCAMENTO, VALORLCTOCTB) VALUES (2, 9, 1, :d, 150, 110, 'LN', 5)",
         {fw::Data{2024, 1, 2}});
    Exec("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) VALUES (2, "
         "100000, 2, "
         "'1.09', 'OCUPA')");
    // Taken after the extra rows and before the run, so it includes 150 and 100000.
    const auto antes = Linhas("SELECT CONTACTB FROM PLANOESPEC WHERE CODIGOEMPRESA = 2 ORDER BY 1");
    auto& p = Executar("1;2");
    // The filter below 200000 skips the two accounts SetUp placed there; 100003 is the fourth new
    // code, the same as without a group.
    EXPECT_EQ(Linhas("SELECT MAX(CONTACTB) FROM PLANOESPEC WHERE CODIGOEMPRESA = 1 AND CONTACTB < 200000"),
              std::vector<std::string>{"100003"});
    EXPECT_EQ(Linhas("SELECT CONTACTB FROM PLANOESPEC WHERE CODIGOEMPRESA = 2 ORDER BY 1"), antes);
    const auto arvore = Arvore(p);
    // The two leading spaces come from Arvore and mark the line as a child of a company node.
    EXPECT_NE(std::find(arvore.begin(), arvore.end(),
                        "  0 Empresa não alterada: Falha na geração da numeração da conta contábil!"),
              arvore.end())
        << fmt::format("{}", fmt::join(arvore, "\n"));
    // One failed company marks the whole run as having an error, although company 1 was converted.
    EXPECT_TRUE(p.ControleMensagem().TemErro());
}

} // namespace
} // namespace vorn
