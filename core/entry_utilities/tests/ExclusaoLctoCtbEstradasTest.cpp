// The checks that hold an entry's delete, on every road that deletes entries, over a real database (SQLite
// and, with VORN_TEST_DB, PostgreSQL): the entry module as the screen and the command line drive it, the web
// DELETE of its rows, the older module, a lot deleted with its entries, the clean-up and the cancellation of
// a closing. Each guard against each road is one row of one table; where a road's own rule answers first,
// the row says so. A refused delete writes nothing; an entry nothing holds goes on every road.

#include "entries/journal/VornChecagemLctoCtb_U.h"
#include "framework/accounting/MensagensConfiguracaoCtb.h"
#include "framework/accounting/MensagensLctoCtb.h"
#include "framework/accounting/TnUtilCtbLimiteUsuario.h"
#include "framework/base/Data.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/ClienteWeb.h"
#include "tests/support/UsuarioTeste.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace vorn {
namespace {

using fw::Data;
using fw::Variant;

enum class Guarda { Livre, Conciliado, LoteFechado, ForaDaJanela, OutroModuloSemDireito, OutroModuloNao };
enum class Estrada { Modulo, Web, ModuloAntigo, Lote, Limpeza, CancelaZeramento };
// Recusa: the delete's checks refuse; Propria: the road's own rule answers first (named in the row);
// Exclui: the entry goes.
enum class Fim { Exclui, Recusa, Propria };

constexpr std::int64_t kChaveEstradas = 501;
constexpr std::int64_t kTestemunhaEstradas = 502;

const char* NomeEstrada(Estrada e) {
    switch (e) {
    case Estrada::Modulo:
        return "entry module (screen, command line)";
    case Estrada::Web:
        return "web DELETE";
    case Estrada::ModuloAntigo:
        return "older entry module";
    case Estrada::Lote:
        return "lot deleted with its entries";
    case Estrada::Limpeza:
        return "clean-up";
    case Estrada::CancelaZeramento:
        return "closing cancelled";
    }
    return "";
}

class ExclusaoLctoCtbEstradasTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Company 1 keeps batches and gives limited users March 2024.
        con.ExecuteDirect("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC, "
                          "DATAINICIALLCTOUSU, DATAFINALLCTOUSU, UTILLOTE) VALUES (1, '2024-01-01', "
                          "'2024-12-31', '2024-03-01', '2024-03-31', '1')");
        con.ExecuteDirect(
            "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) "
            "VALUES (1, 10, 2, '1.01', 'Caixa'), (1, 20, 2, '2.01', 'Fornecedores')");
        sessao.GetUsuario().codigo = 7;
        fw::teste::GarantirUsuarioTeste(con, 7);
        sessao.Direitos().SetControlaDireitos(true);
        sessao.GetGlobais().Gravar("gCodigoEmpresaAtiva", "1");
        auto& selecao = sessao.Selecao();
        selecao.SetParam("CodigoEmpresa", Variant(1));
        selecao.SetParam("DataLctoCtb_MAIORIGUAL", Variant(Data(2024, 3, 1)));
        selecao.SetParam("DataLctoCtb_MENORIGUAL", Variant(Data(2024, 4, 30)));
    }

    // The case's entry (origin "ZZ" on the closing's road, which takes only those), an entry beside it that
    // nothing touches, the lots and the user's rights, here and for the web user.
    void Preparar(Guarda guarda, Estrada estrada) {
        for (const char* t : {"LCTOCTB", "LOTECTB", "CONCBANCLCTOBANC", "USUARIODIREITO"})
            con.ExecuteDirect(fmt::format("DELETE FROM {}", t));
        con.ExecuteDirect(
            "INSERT INTO LOTECTB (CODIGOEMPRESA, CODIGOLOTECTB, SITUACAOLOTECTB) VALUES (1, 8, '0'), "
            "(1, 9, '1')");
        const bool outro = guarda == Guarda::OutroModuloSemDireito || guarda == Guarda::OutroModuloNao;
        const char* origem = estrada == Estrada::CancelaZeramento ? "ZZ" : (outro ? "FI" : "LC");
        fw::ExecutarSQLDireto(
            con,
            "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, "
            "CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB, TIPOLANCAMENTO, CODIGOORIGLCTOCTB, "
            "CHAVEORIGEM, CODIGOLOTECTB, LCTOCONCILDEB, LCTOCONCILCRED) VALUES (1, :k, 1, :d, 10, "
            "20, 100, 'LN', :o, :co, :l, '0', '0'), (1, :t, 1, '2024-03-10', 10, 20, 5, 'LN', "
            "'LC', NULL, NULL, '0', '0')",
            {Variant(static_cast<long long>(kChaveEstradas)), Variant(DataDoCaso(guarda)), Variant(origem),
             outro ? Variant("NF 1") : Variant(), Variant(guarda == Guarda::LoteFechado ? 9 : 8),
             Variant(static_cast<long long>(kTestemunhaEstradas))});
        if (guarda == Guarda::Conciliado)
            con.ExecuteDirect(
                "INSERT INTO CONCBANCLCTOBANC (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATALCTOBANC, "
                "SEQLCTOBANC, CHAVELCTOCTB) VALUES (1, 1, 10, '2024-03-10', 1, :k)",
                {Variant(static_cast<long long>(kChaveEstradas))});
        std::vector<std::string> direitos{"actTVornDMLctoCtb"};
        if (guarda != Guarda::ForaDaJanela) direitos.emplace_back(fw::kDireitoLctoCtb);
        if (guarda != Guarda::OutroModuloSemDireito) direitos.emplace_back("DireitoAlterarLctoOutroModulo");
        for (const char* d : {fw::kDireitoLctoCtb, "DireitoAlterarLctoOutroModulo"})
            sessao.Direitos().Revogar(d);
        for (const auto& d : direitos) {
            sessao.Direitos().Conceder(d);
            fw::ExecutarSQLDireto(
                con,
                "INSERT INTO USUARIODIREITO (CODIGOUSUARIO, NOMEDIREITO) SELECT CODIGOUSUARIO, "
                ":d FROM USUARIO WHERE NOMEUSUARIO = 'contador'",
                {Variant(d)});
        }
        auto dialogos = std::make_unique<fw::DialogosRoteirizados>();
        dialogos_ = dialogos.get();
        sessao.SetDialogos(std::move(dialogos));
    }
    static Data DataDoCaso(Guarda guarda) {
        return guarda == Guarda::ForaDaJanela ? Data(2024, 4, 5) : Data(2024, 3, 10);
    }

    // The refusal's text ("field: " before it when it is on a field); empty when nothing was refused.
    std::string Excluir(Estrada estrada, Guarda guarda) {
        const bool pergunta = guarda == Guarda::OutroModuloNao;
        try {
            switch (estrada) {
            case Estrada::Modulo:
                return PelaTela("TVornDMLctoCtb", pergunta);
            case Estrada::ModuloAntigo:
                return PelaTela("TVornDMLctoCtbAntigo", pergunta);
            case Estrada::Web:
                return PelaWeb(pergunta);
            case Estrada::Lote:
                return PeloLote(guarda == Guarda::LoteFechado ? 9 : 8, pergunta);
            case Estrada::Limpeza:
                return PelaLimpeza(DataDoCaso(guarda));
            case Estrada::CancelaZeramento:
                return PeloCancelamento(DataDoCaso(guarda), pergunta);
            }
        } catch (const fw::EnField& e) {
            return e.Campo() + ": " + e.what();
        } catch (const fw::EnParam& e) {
            return e.Item() + ": " + e.what();
        } catch (const fw::ENError& e) {
            return e.what();
        }
        return {};
    }
    std::string PelaTela(const std::string& classe, bool pergunta) {
        auto dm = fw::CriarDMNovo(classe);
        auto& tela = dynamic_cast<fw::TnDMClientDataSet&>(*dm);
        tela.Abrir();
        EXPECT_TRUE(tela.CDS().Locate("CODIGOEMPRESA;CHAVELCTOCTB",
                                      {Variant(1), Variant(static_cast<long long>(kChaveEstradas))}));
        dialogos_->Responder(classe + ".ConfirmarExclusao", 0);
        if (pergunta) dialogos_->Responder("LctoCtbAlterarChaveOrigem", 1);
        tela.CDS().Delete();
        tela.Salvar();
        return {};
    }
    std::string PelaWeb(bool pergunta) {
        fw::teste::ClienteWeb cliente(servidor_.Porta());
        EXPECT_EQ(cliente.Login("contador", servidor_.SenhaContador()).status, 200);
        EXPECT_EQ(
            cliente.Put("/api/selection", {{"empresa", 1}, {"inicio", "2024-03-01"}, {"fim", "2024-04-30"}})
                .status,
            200);
        nlohmann::json respostas{{"TVornDMLctoCtb.ConfirmarExclusao", 0}};
        if (pergunta) respostas["LctoCtbAlterarChaveOrigem"] = 1;
        const nlohmann::json corpo{{"chave", {{"CODIGOEMPRESA", 1}, {"CHAVELCTOCTB", kChaveEstradas}}},
                                   {"respostas", respostas}};
        const auto r = cliente.Enviar("DELETE", "/api/screens/TVornDMLctoCtb/rows", corpo.dump());
        if (r.status == 200) return {};
        const auto campo = r.json.value("field", std::string());
        return (campo.empty() ? "" : campo + ": ") + r.json.value("message", r.corpo);
    }
    std::string PeloLote(int lote, bool pergunta) {
        auto dm = fw::CriarDMNovo("TVornDMLoteCtb");
        auto& tela = dynamic_cast<fw::TnDMClientDataSet&>(*dm);
        tela.Abrir();
        EXPECT_TRUE(tela.CDS().Locate("CODIGOEMPRESA;CODIGOLOTECTB", {Variant(1), Variant(lote)}));
        dialogos_->Responder("TVornDMLoteCtb.ConfirmarExclusao", 0);
        if (pergunta) dialogos_->Responder("LctoCtbAlterarChaveOrigem", 1);
        tela.CDS().Delete();
        tela.Salvar();
        return {};
    }
    // A run over the entry's day and key.
    std::string PelaLimpeza(Data data) {
        dialogos_->Responder("LimpezaLctoCtbConfirmar", 0);
        auto dm = fw::CriarDMNovo("TVornDPLimpezaLctoCtb");
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        const auto chave = std::to_string(kChaveEstradas);
        p.AplicarTextos({{"pDataInicial", data.ToString()},
                         {"pDataFinal", data.ToString()},
                         {"pChaveInicial", chave},
                         {"pChaveFinal", chave}});
        p.Executar();
        return {};
    }
    // The closing of the entry's day cancelled: its refusals are lines of the company's report.
    std::string PeloCancelamento(Data data, bool pergunta) {
        dialogos_->Responder("CancelaZeramentoCtbConfirmar", 0);
        if (pergunta) dialogos_->Responder("LctoCtbAlterarChaveOrigem", 1);
        auto dm = fw::CriarDMNovo("TVornDPCancelaZeramentoCtb");
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        p.AplicarTextos({{"pDataBase", data.ToString()},
                         {"pCodigoEmpresa", "1"},
                         {"pCodigoEstab", ""},
                         {"pTipoSaldoCtb", "0"},
                         {"pMoedaFuncional", "0"}});
        p.Executar();
        return p.GetMsgTreeLista().ParaTexto();
    }

    std::vector<std::int64_t> Chaves() {
        std::vector<std::int64_t> chaves;
        const auto rs = fw::ExecutarSQL(
            con, "SELECT CHAVELCTOCTB FROM LCTOCTB WHERE CODIGOEMPRESA = 1 ORDER BY CHAVELCTOCTB");
        for (const auto& r : rs->Linhas())
            chaves.push_back(r[0].AsInt64());
        return chaves;
    }

    fw::teste::ServidorWebTeste servidor_;
    fw::Sessao sessao{servidor_.Banco().Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::DialogosRoteirizados* dialogos_ = nullptr;
};

TEST_F(ExclusaoLctoCtbEstradasTest, EveryRoadRunsTheChecksOfADelete) {
    const std::string conciliado(VornSLctoConciliadoNaoAltera);
    const std::string lote = "CODIGOLOTECTB: " + std::string(fw::msg::VornSLoteFechadoNaoPermiteAlteracao);
    const std::string loteSemCampo(fw::msg::VornSLoteFechadoNaoPermiteAlteracao);
    const auto janelaTexto = fmt::format(fmt::runtime(fw::msg::VornSDataLctoForaDoLimiteUsu),
                                         Data(2024, 3, 1).ToString(), Data(2024, 3, 31).ToString());
    const auto janela = "DATALCTOCTB: " + janelaTexto;
    const std::string semDireito(VornSLctoOutroModuloSemDireito);
    const std::string cancelada = "Exclusão cancelada!";
    // The period check of the processes themselves, for the limited user on the entry's day.
    const auto periodo = [&] {
        sessao.Direitos().Revogar(fw::kDireitoLctoCtb);
        const auto texto =
            fw::TnUtilCtbLimiteUsuario(sessao).VerificarPeriodoUsuario(1, Data(2024, 4, 5), Data(2024, 4, 5));
        sessao.Direitos().Conceder(fw::kDireitoLctoCtb);
        return texto;
    }();
    const auto nomeado = [](const std::string& texto) {
        return fmt::format("Lançamento {}: {}", kChaveEstradas, texto);
    };
    struct Celula {
        Guarda guarda;
        Estrada estrada;
        Fim fim;
        // Found in the refusal (the set's roads name the entry).
        std::string texto = {};
        const char* porque = "";
    };
    using enum Guarda;
    using enum Estrada;
    const std::vector<Celula> tabela{
        // Nothing holds the entry: it goes on every road.
        {Livre, Modulo, Fim::Exclui},
        {Livre, Web, Fim::Exclui},
        {Livre, ModuloAntigo, Fim::Exclui},
        {Livre, Lote, Fim::Exclui},
        {Livre, Limpeza, Fim::Exclui},
        {Livre, CancelaZeramento, Fim::Exclui},
        // A relation row of the bank reconciliation names it (its flags say "0").
        {Conciliado, Modulo, Fim::Recusa, conciliado},
        {Conciliado, Web, Fim::Recusa, conciliado},
        {Conciliado, ModuloAntigo, Fim::Recusa, conciliado},
        {Conciliado, Lote, Fim::Recusa, nomeado(conciliado)},
        {Conciliado, Limpeza, Fim::Recusa, nomeado(conciliado)},
        {Conciliado, CancelaZeramento, Fim::Recusa, nomeado(conciliado)},
        // Its batch is closed (deleting the lot deletes that closed lot).
        {LoteFechado, Modulo, Fim::Recusa, lote},
        {LoteFechado, Web, Fim::Recusa, lote},
        {LoteFechado, ModuloAntigo, Fim::Recusa, lote},
        {LoteFechado, Lote, Fim::Recusa, nomeado(loteSemCampo)},
        {LoteFechado, Limpeza, Fim::Recusa, nomeado(loteSemCampo)},
        {LoteFechado, CancelaZeramento, Fim::Recusa, nomeado(loteSemCampo)},
        // Dated outside the limited user's window.
        {ForaDaJanela, Modulo, Fim::Recusa, janela},
        {ForaDaJanela, Web, Fim::Recusa, janela},
        {ForaDaJanela, ModuloAntigo, Fim::Recusa, janela},
        {ForaDaJanela, Lote, Fim::Recusa, nomeado(janelaTexto)},
        {ForaDaJanela, Limpeza, Fim::Propria, periodo, "the run's own period check refuses first"},
        {ForaDaJanela, CancelaZeramento, Fim::Propria, periodo, "the run's own period check refuses first"},
        // Another module's entry, the user without the right.
        {OutroModuloSemDireito, Modulo, Fim::Recusa, semDireito},
        {OutroModuloSemDireito, Web, Fim::Recusa, semDireito},
        {OutroModuloSemDireito, ModuloAntigo, Fim::Recusa, semDireito},
        {OutroModuloSemDireito, Lote, Fim::Recusa, nomeado(semDireito)},
        {OutroModuloSemDireito, Limpeza, Fim::Propria, "", "the run leaves such entries out, with a warning"},
        {OutroModuloSemDireito, CancelaZeramento, Fim::Recusa, nomeado(semDireito)},
        // Another module's entry, the user with the right asked and answering "Não".
        {OutroModuloNao, Modulo, Fim::Recusa, cancelada},
        {OutroModuloNao, Web, Fim::Recusa, cancelada},
        {OutroModuloNao, ModuloAntigo, Fim::Recusa, cancelada},
        {OutroModuloNao, Lote, Fim::Recusa, nomeado(cancelada)},
        {OutroModuloNao, Limpeza, Fim::Exclui, "", "the run's own confirmation covers them: no question"},
        {OutroModuloNao, CancelaZeramento, Fim::Recusa, nomeado(cancelada)},
    };
    for (const auto& c : tabela) {
        SCOPED_TRACE(fmt::format("guard {} on the {}{}", static_cast<int>(c.guarda), NomeEstrada(c.estrada),
                                 *c.porque ? std::string(": ") + c.porque : std::string()));
        Preparar(c.guarda, c.estrada);
        const auto texto = Excluir(c.estrada, c.guarda);
        if (c.fim == Fim::Exclui) {
            EXPECT_EQ(Chaves(), std::vector<std::int64_t>{kTestemunhaEstradas}) << texto;
            continue;
        }
        EXPECT_EQ(Chaves(), (std::vector<std::int64_t>{kChaveEstradas, kTestemunhaEstradas}))
            << "nothing written";
        EXPECT_NE(texto.find(c.texto), std::string::npos) << texto << "\nexpected: " << c.texto;
        if (c.guarda == OutroModuloNao && c.estrada != Web) {
            const auto& feitas = dialogos_->Feitas();
            EXPECT_TRUE(std::any_of(feitas.begin(), feitas.end(), [](const auto& p) {
                return p.id == "LctoCtbAlterarChaveOrigem";
            })) << "the question was asked";
        }
    }
}

} // namespace
} // namespace vorn
