// The roads that mark or open an entry side's reconciliation flag, each through the one record of the
// reconciliations: the entry reconciliation screen (reconcile all, unreconcile all), the customer and
// supplier matching, the closing of earlier entries, the statement conference (reconcile, unreconcile) and
// the clean-up of statement data. On one set of entries and statement lines each road writes the sides it
// owns; a closed period of the books does not hold a flag back; a company the user may not see is refused
// with nothing written, also when the user lost it after the screen read its lines. SQLite, or PostgreSQL
// with VORN_TEST_DB.

#include "framework/base/Data.h"
#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Dialogos.h"
#include "framework/session/Sessao.h"
#include "reconciliation/statement_engine/ServicoConciliacaoExtrato.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/EmpresaRegrasLctoTeste.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vorn {
namespace {

using fw::Data;

// Company 1 (and 2, the one a limited user sees): bank account 10, customer account 11 ("1.02", matched by
// the third field of history 3's complement), revenue 20. Entries of March 2024: 1 a deposit of 100.00 on
// the bank; 2 an invoice to the customer and 3 its receipt on the bank; 4 a deposit of 50.00 reconciled with
// statement line 2. Statement line 1 (100.00, the 5th) is open.
void PrepararFlagsCaminhos(fw::Conexao& con) {
    const auto exec = [&](std::string_view sql) { con.ExecuteDirect(sql); };
    exec("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Alfa'), (2, 'Beta')");
    exec("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, APELIDOESTAB) VALUES (1, 1, 'M', 'A'), "
         "(2, 1, 'M', 'B')");
    exec("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC) VALUES (1, "
         "'2024-01-01', '2024-12-31'), (2, '2024-01-01', '2024-12-31')");
    exec("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, NATURGRUPO1, NATURGRUPO2, TIPOGRUPO1, TIPOGRUPO2, "
         "CLASSIFCLIENTE) VALUES (1, 1, -1, 1, 2, '1.02')");
    exec("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA, NATURSALDO) "
         "VALUES (1, 10, '1.01', 2, 'Banco', 1), (1, 11, '1.02', 2, 'Clientes', 1), (1, 20, '2.01', 2, "
         "'Receitas', 1)");
    exec("INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB) VALUES (1, 'Depósito'), (3, 'NF Cliente')");
    exec("INSERT INTO CFGCONCILHISTCOMPL (CLIENTEFORNECEDOR, CODIGOHISTCTB, ORDEMCOMPLEM) VALUES (1, 3, 3)");
}

const fw::teste::PreparoBanco kPreparoFlagsCaminhos{"flags-conciliacao-caminhos", &PrepararFlagsCaminhos};

enum class RegraFlagsCaminhos { Aberto, PeriodoFechado, OutraEmpresa };

// Its parts are open to the roads' table, which drives them.
class FlagsConciliacaoCaminhosTest : public ::testing::Test {
public:
    FlagsConciliacaoCaminhosTest() {
        auto dialogos = std::make_unique<fw::DialogosRoteirizados>();
        dialogos_ = dialogos.get();
        sessao.SetDialogos(std::move(dialogos));
        sessao.GetUsuario().administrador = true;
        sessao.GetGlobais().Gravar("gCodigoEmpresaAtiva", "1");
        sessao.Selecao().SetParam("CodigoEmpresa", 1);
        sessao.Selecao().SetParam("CodigoEstab", 1);
    }

    void Exec(std::string_view sql, const fw::Valores& v = {}) { con.ExecuteDirect(sql, v); }

    void Recomecar() {
        sessao.GetUsuario().empresas.reset();
        for (const char* tabela : {"CONCBANCLCTOBANC", "CONCBANCLCTO", "LCTOCTB", "STATUSEXERCSOCIALCTB",
                                   "OPCAOIFRSMODELO", "OPCAOIFRS"})
            Exec(fmt::format("DELETE FROM {}", tabela));
        const auto lcto = [&](int chave, int dia, int deb, int cred, const char* valor, int hist,
                              const char* complemento, const char* flagDeb) {
            Exec(
                "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
                "CONTACTBCRED, VALORLCTOCTB, TRANSCTB, LCTOCONCILDEB, LCTOCONCILCRED, TIPOLANCAMENTO, "
                "CODIGOHISTCTB, COMPLHIST) VALUES (1, :k, 1, :d, :deb, :cred, :v, 0, :fd, '0', 'LN', :h, :c)",
                {chave, Data(2024, 3, dia), deb, cred, fw::Decimal::Parse(valor), std::string(flagDeb), hist,
                 std::string(complemento)});
        };
        lcto(1, 5, 10, 20, "100.00", 1, "", "0");
        lcto(2, 1, 11, 20, "100.00", 3, "NF|12.03.2021|4711", "0");
        lcto(3, 6, 10, 11, "100.00", 3, "REC|06.03.2024|4711", "0");
        lcto(4, 7, 10, 20, "50.00", 1, "", "2");
        const auto linha = [&](int seq, int dia, const char* valor, const char* concil,
                               std::optional<int> chave) {
            Exec(
                "INSERT INTO CONCBANCLCTO (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATALCTOBANC, SEQLCTOBANC, "
                "NATURLCTO, VALORLCTO, DESCRBANCO, CONCILLCTOCTB, CHAVELCTOCTB) VALUES (1, 1, 10, :d, :s, 1, "
                ":v, 'DEPOSITO', :c, :k)",
                {Data(2024, 3, dia), seq, fw::Decimal::Parse(valor), std::string(concil),
                 chave ? fw::Variant(*chave) : fw::Variant()});
        };
        linha(1, 5, "100.00", "0", std::nullopt);
        linha(2, 7, "50.00", "1", 4);
        Exec("INSERT INTO CONCBANCLCTOBANC (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATALCTOBANC, SEQLCTOBANC, "
             "CHAVELCTOCTB) VALUES (1, 1, 10, :d, 2, 4)",
             {Data(2024, 3, 7)});
    }

    // An adopter of the IFRS whose March 2024 is closed.
    void FecharMarco() { fw::teste::FecharMarcoRegrasLcto(con); }

    // "key:debit/credit" of the entries, then "seq:flag" of the statement lines and the relation rows.
    std::string Estado() {
        std::string t;
        const auto juntar = [&](const char* sql, const char* formato) {
            const auto rs = con.ExecuteQuery(sql);
            for (const auto& l : rs->Linhas()) {
                std::vector<std::string> v;
                for (const auto& c : l)
                    v.push_back(c.IsNull() ? "-" : c.AsString());
                t += fmt::format(fmt::runtime(formato), v[0], v.size() > 1 ? v[1] : "",
                                 v.size() > 2 ? v[2] : "");
            }
            t += "|";
        };
        juntar("SELECT CHAVELCTOCTB, LCTOCONCILDEB, LCTOCONCILCRED FROM LCTOCTB ORDER BY CHAVELCTOCTB",
               " {}:{}/{}");
        juntar("SELECT SEQLCTOBANC, CONCILLCTOCTB FROM CONCBANCLCTO ORDER BY SEQLCTOBANC", " {}:{}");
        juntar("SELECT SEQLCTOBANC, CHAVELCTOCTB FROM CONCBANCLCTOBANC ORDER BY SEQLCTOBANC", " {}-{}");
        return t;
    }

    fw::TnDMPowerParam& Processo(const char* classe,
                                 const std::vector<std::pair<std::string, std::string>>& p) {
        dono_ = fw::CriarDMNovo(classe);
        auto& processo = dynamic_cast<fw::TnDMPowerParam&>(*dono_);
        processo.AplicarTextos(p);
        return processo;
    }

    ServicoConciliacaoExtrato Servico() { return {sessao, TnTipoMovimento::ExtratoBancario}; }
    static ChaveLinhaExtrato ChaveLinha(int seq, int dia) { return {1, 1, 10, Data(2024, 3, dia), seq}; }

    fw::teste::BancoTeste banco{fw::teste::comEsquema, kPreparoFlagsCaminhos};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::DialogosRoteirizados* dialogos_ = nullptr;
    fw::PtrDM dono_;
};

// A road: what it reads before the user may lose the company (none for a run that reads and writes at
// once), what it writes, and the state it leaves on the fixture.
struct CaminhoFlags {
    const char* nome;
    std::function<void(FlagsConciliacaoCaminhosTest&)> ler;
    std::function<void(FlagsConciliacaoCaminhosTest&)> gravar;
    const char* depois;
};

TEST_F(FlagsConciliacaoCaminhosTest, CadaCaminhoMarcaOuAbrePeloRegistro) {
    using T = FlagsConciliacaoCaminhosTest;
    const auto tela = [](T& t) {
        auto& p = t.Processo("TVornDPConciliarLctoCtb", {{"pDataInicial", "01/03/2024"},
                                                         {"pDataFinal", "31/03/2024"},
                                                         {"pContaCtb", "10"},
                                                         {"pExibirConcNormal", "1"},
                                                         {"pExibirConcBanc", "1"}});
        p.Executar();
    };
    const auto acao = [](const char* nome) {
        return
            [nome](T& t) { ASSERT_TRUE(dynamic_cast<fw::TnDMPowerParam&>(*t.dono_).ExecutarAction(nome)); };
    };
    const auto executar = [](const char* classe, std::vector<std::pair<std::string, std::string>> p) {
        return [classe, p](T& t) { t.Processo(classe, p).Executar(); };
    };
    const std::vector<CaminhoFlags> caminhos{
        {"tela: conciliar todos", tela, acao("nActConciliar"), " 1:1/0 2:0/0 3:1/0 4:2/0| 1:0 2:1| 2-4|"},
        // The side reconciled with a statement line opens that line whole.
        {"tela: desconciliar todos", tela, acao("nActDesconciliar"), " 1:0/0 2:0/0 3:0/0 4:0/0| 1:0 2:0||"},
        {"clientes e fornecedores", nullptr,
         executar("TVornDPConcilClienteFornec",
                  {{"pGrupo", "1"}, {"pDataInicial", "01/03/2024"}, {"pDataFinal", "31/03/2024"}}),
         " 1:0/0 2:1/0 3:0/1 4:2/0| 1:0 2:1| 2-4|"},
        {"lançamentos anteriores", nullptr,
         executar("TVornDPConciliarLctoCtbAnterior", {{"pDataBase", "31/03/2024"}}),
         " 1:1/1 2:1/1 3:1/1 4:2/1| 1:0 2:1| 2-4|"},
        {"conferência: conciliar", nullptr,
         [](T& t) {
             t.Servico().Conciliar({T::ChaveLinha(1, 5)}, {{1, 1}});
         },
         " 1:2/0 2:0/0 3:0/0 4:2/0| 1:1 2:1| 1-1 2-4|"},
        {"conferência: desconciliar", nullptr, [](T& t) { t.Servico().Desconciliar({T::ChaveLinha(2, 7)}); },
         " 1:0/0 2:0/0 3:0/0 4:0/0| 1:0 2:0||"},
        {"limpeza do extrato", nullptr,
         [](T& t) {
             t.dialogos_->Responder("LimpezaLctoBancConfirmar", 0);
             t.Processo("TVornDPLimpezaLctoBanc", {{"pCodigoEmpresa", "1"},
                                                   {"pDataInicial", "01/03/2024"},
                                                   {"pDataFinal", "31/03/2024"},
                                                   {"pTipoMovimento", "1"},
                                                   {"pTipoExclusao", "1"},
                                                   {"pTipoLancamento", "2"}})
                 .Executar();
         },
         " 1:0/0 2:0/0 3:0/0 4:0/0| 1:0||"}};
    for (const auto regra :
         {RegraFlagsCaminhos::Aberto, RegraFlagsCaminhos::PeriodoFechado, RegraFlagsCaminhos::OutraEmpresa})
        for (const auto& c : caminhos) {
            SCOPED_TRACE(fmt::format("{} / {}", c.nome, static_cast<int>(regra)));
            Recomecar();
            if (regra == RegraFlagsCaminhos::PeriodoFechado) FecharMarco();
            const auto antes = Estado();
            if (c.ler) c.ler(*this);
            if (regra == RegraFlagsCaminhos::OutraEmpresa) sessao.GetUsuario().empresas = {{2}};
            std::string recusa;
            try {
                c.gravar(*this);
            } catch (const std::exception& e) {
                recusa = e.what();
            }
            if (regra == RegraFlagsCaminhos::OutraEmpresa) {
                EXPECT_NE(recusa.find("Sem acesso à empresa 1"), std::string::npos) << recusa;
                EXPECT_EQ(Estado(), antes);
            } else {
                EXPECT_EQ(recusa, "");
                EXPECT_EQ(Estado(), c.depois);
            }
        }
}

} // namespace
} // namespace vorn
