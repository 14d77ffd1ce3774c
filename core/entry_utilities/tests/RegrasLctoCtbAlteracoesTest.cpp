// The entries' rules against every bulk process that changes stored entries or their managerial lines, each
// case on a fresh database (SQLite and, with VORN_TEST_DB, PostgreSQL): a closed period, a synthetic
// account, an establishment that does not exist, another company and a limited user outside the window. A
// refusal names the entry (or the process's parameter, where the process's own check answers first) and
// writes nothing; a process a rule does not apply to says why; with no rule broken every process writes.

#include "core/entry_utilities/bulk_changes/VornDPAglutinarTransCtb_U.h"
#include "core/entry_utilities/bulk_changes/VornDPCorrigirTipoLcto_U.h"
#include "framework/accounting/MensagensLctoCtb.h"
#include "framework/base/Data.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/AcessoEmpresas.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/EmpresaRegrasLctoTeste.h"
#include "tests/support/UsuarioTeste.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vorn {
namespace {

using fw::Variant;
using TextosRegrasAlteracoes = std::vector<std::pair<std::string, std::string>>;

// Company 1 keeps its books in 2024; its limited users' window is March, its establishments 1 and 2.
// Entries 1 (11 to 12, transaction 1) and 2 (12 to 11, transaction 2) lie on 10/03/2024 in establishment 1,
// 100.00 of history 1, "Nota 1"; entry 1's debit side has one typed line of cost centre 101. Account 10 is
// synthetic; account 11 splits half and half over cost centres 101 and 102.
struct AmbienteRegrasAlteracoes {
    AmbienteRegrasAlteracoes() {
        auto d = std::make_unique<fw::DialogosRoteirizados>();
        dialogos = d.get();
        sessao.SetDialogos(std::move(d));
        sessao.GetGlobais().Gravar("gCodigoEmpresaAtiva", "1");
        fw::teste::UsarLancadorRegrasLcto(sessao);
        con.ExecuteDirect("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Alfa')");
        con.ExecuteDirect(
            "INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, APELIDOESTAB) VALUES (1, "
            "1, 'Matriz', 'M'), (1, 2, 'Filial', 'F')");
        fw::teste::GravarEmpresaRegrasLcto(con);
        con.ExecuteDirect("DELETE FROM HISTORICOCTB");
        con.ExecuteDirect("INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB, STATUS) VALUES (0, '', 0), "
                          "(1, 'Venda', 0), (2, 'Compra', 0)");
        con.ExecuteDirect("INSERT INTO CENTROCUSTO (CODIGOEMPRESA, CODIGOCENTROCUSTO, TIPOCENTROCUSTO, "
                          "CLASSIFCENTROCUSTO, DESCRCENTROCUSTO) VALUES (1, 101, 2, '101', 'Loja'), (1, 102, "
                          "2, '102', 'Fábrica')");
        con.ExecuteDirect(
            "INSERT INTO RATCENTROCUSTO (CODIGOEMPRESA, CONTACTB, CODIGOCENTROCUSTO, PERCRATEIO) "
            "VALUES (1, 11, 101, 50), (1, 11, 102, 50)");
        con.ExecuteDirect(
            "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
            "CONTACTBCRED, VALORLCTOCTB, TIPOLANCAMENTO, CODIGOHISTCTB, COMPLHIST, TRANSCTB, "
            "CODIGOORIGLCTOCTB) VALUES (1, 1, 1, '2024-03-10', 11, 12, 100, 'LN', 1, 'Nota 1', 1, 'LC'), (1, "
            "2, 1, '2024-03-10', 12, 11, 100, 'LN', 1, 'Nota 1', 2, 'LC')");
        con.ExecuteDirect(
            "INSERT INTO LCTOGER (CODIGOEMPRESA, CHAVELCTOCTB, NATURLCTOCTB, CODIGOCENTROCUSTO, "
            "CONTACTB, DATALCTOCTB, VALORLCTOGER, ORIGEMDADO) VALUES (1, 1, 1, 101, 11, "
            "'2024-03-10', 100, 2)");
    }

    void FecharMarco() { fw::teste::FecharMarcoRegrasLcto(con); }

    void LimitarUsuarioAbril() { fw::teste::LimitarUsuarioAbrilRegrasLcto(sessao); }

    // Every stored value the processes change, to tell that a refusal wrote nothing.
    std::string Estado() {
        return fw::teste::ValoresDasConsultas(
            con,
            {"SELECT CHAVELCTOCTB, DATALCTOCTB, CONTACTBDEB, CONTACTBCRED, CODIGOESTAB, CODIGOHISTCTB, "
             "COMPLHIST, TRANSCTB, TIPOLANCAMENTO FROM LCTOCTB ORDER BY CHAVELCTOCTB",
             "SELECT CHAVELCTOCTB, NATURLCTOCTB, CODIGOCENTROCUSTO, CONTACTB, DATALCTOCTB, VALORLCTOGER, "
             "ORIGEMDADO FROM LCTOGER ORDER BY 1, 2, 3"});
    }

    // A process run from its panel: "" when it ran without an error, else "item: text" of the refusal (item
    // "-" when not a parameter's), or the process's error messages.
    std::string RodarProcesso(const char* classe, const TextosRegrasAlteracoes& textos,
                              const std::function<void(fw::TnDMPowerParam&)>& depois = {}) {
        auto dm = fw::CriarDMNovo(classe);
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        try {
            p.AplicarTextos(textos);
            p.Executar();
            if (depois) depois(p);
        } catch (const fw::EnParam& e) {
            return e.Item() + ": " + e.what();
        } catch (const fw::ENError& e) {
            return std::string("-: ") + e.what();
        }
        return Erros(p.ControleMensagem(), fw::TnControleMensagem::Raiz);
    }

    static std::string Erros(const fw::TnControleMensagem& tree, int no) {
        std::string r;
        for (const int filho : tree.Filhos(no)) {
            const auto& m = tree.GetNo(filho);
            if (m.tipo == fw::TipoMensagem::Erro) r += (r.empty() ? "-: " : " | ") + m.texto;
            const auto abaixo = Erros(tree, filho);
            if (!abaixo.empty()) r += (r.empty() ? "" : " | ") + abaixo;
        }
        return r;
    }

    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::DialogosRoteirizados* dialogos = nullptr;
    // Where the establishment transfer moves the entry.
    std::string filialNova = "2";
};

enum class EstradaAlteracoes {
    TransferirConta,
    TransferirFilial,
    AlterarData,
    AlterarDadosData,
    AlterarDadosHistorico,
    AlterarDadosComplemento,
    AlterarHistorico,
    AlterarHistoricoZero,
    CorrigirTipo,
    AglutinarTransacoes,
    RedistribuirGerencial,
    LimparGerencial,
    TransferirGerencial,
};

// Each process changes entry 1 (the merge: entry 2) as asked; "" when it ran without an error.
std::string RodarEstradaAlteracoes(AmbienteRegrasAlteracoes& a, EstradaAlteracoes estrada) {
    const TextosRegrasAlteracoes marco{{"pDataInicial", "01/03/2024"}, {"pDataFinal", "31/03/2024"}};
    const auto com = [](TextosRegrasAlteracoes base, const TextosRegrasAlteracoes& mais) {
        base.insert(base.end(), mais.begin(), mais.end());
        return base;
    };
    const TextosRegrasAlteracoes transferir{
        {"pCodigoEmpresa", "1"}, {"pDataIni", "01/03/2024"}, {"pDataFim", "31/03/2024"}, {"pChaveLcto", "1"}};
    const TextosRegrasAlteracoes dados{
        {"pCodigoEmpresa", "1"}, {"pCodigoEstab", "1"}, {"pChaveInicial", "1"}, {"pChaveFinal", "1"}};
    switch (estrada) {
    case EstradaAlteracoes::TransferirConta:
        a.dialogos->Responder("TransferirLctoCtbConfirmar", 0);
        return a.RodarProcesso(
            "TVornDPTransferirLctoCtbContaCtb",
            com(transferir,
                {{"pTransferir", "1"}, {"pTipo", "2"}, {"pContaAtual", "11"}, {"pContaNova", "13"}}));
    case EstradaAlteracoes::TransferirFilial:
        a.dialogos->Responder("TransferirLctoCtbConfirmar", 0);
        return a.RodarProcesso(
            "TVornDPTransferirLctoCtbContaCtb",
            com(transferir, {{"pTransferir", "2"}, {"pEstabAtual", "1"}, {"pEstabDestino", a.filialNova}}));
    case EstradaAlteracoes::AlterarData:
        return a.RodarProcesso("TVornDPAlterarDataLctoCtb", {{"pCodigoEmpresa", "1"},
                                                             {"pDataAtual", "10/03/2024"},
                                                             {"pNovaData", "20/03/2024"},
                                                             {"pChaveInicial", "1"},
                                                             {"pChaveFinal", "1"}});
    case EstradaAlteracoes::AlterarDadosData:
        a.dialogos->Responder("AlterarDadosLCTOCTBConfirmar", 0);
        return a.RodarProcesso(
            "TVornDPAlterarDadosLCTOCTB",
            com(dados, {{"pAlterarCampo", "0"}, {"pDataAtual", "10/03/2024"}, {"pNovaData", "20/03/2024"}}));
    case EstradaAlteracoes::AlterarDadosHistorico:
        a.dialogos->Responder("AlterarDadosLCTOCTBConfirmar", 0);
        return a.RodarProcesso(
            "TVornDPAlterarDadosLCTOCTB",
            com(com(dados, marco),
                {{"pAlterarCampo", "1"}, {"pHistoricoAtual", "1"}, {"pHistoricoNovo", "2"}}));
    case EstradaAlteracoes::AlterarDadosComplemento:
        a.dialogos->Responder("AlterarDadosLCTOCTBConfirmar", 0);
        return a.RodarProcesso("TVornDPAlterarDadosLCTOCTB",
                               com(com(dados, marco), {{"pAlterarCampo", "2"},
                                                       {"pComplHistoricoAtual", "Nota"},
                                                       {"pAlterarPalavraInteira", "0"},
                                                       {"pNovoComplHistorico", "NF"}}));
    case EstradaAlteracoes::AlterarHistorico:
        return a.RodarProcesso("TVornDPAlterarHistoricoLctoCtb", com(marco, {{"pCodigoEmpresa", "1"},
                                                                             {"pHistoricoAtual", "1"},
                                                                             {"pHistoricoNovo", "2"},
                                                                             {"pChaveInicial", "1"},
                                                                             {"pChaveFinal", "1"}}));
    case EstradaAlteracoes::AlterarHistoricoZero:
        return a.RodarProcesso("TVornDPAlterarHistoricoLctoCtb",
                               {{"pAltHistZero", "1"}, {"pCodigoEmpresa", "1"}, {"pHistoricoAtual", "1"}});
    case EstradaAlteracoes::CorrigirTipo:
        return a.RodarProcesso("TVornDPCorrigirTipoLcto", com(marco, {{"pCodigoEmpresa", "1"}}),
                               [](fw::TnDMPowerParam& p) {
                                   auto& corrigir = dynamic_cast<TVornDPCorrigirTipoLcto&>(p);
                                   auto& g = corrigir.Grade();
                                   g.First();
                                   g.Edit();
                                   g.FieldByName("TipoLancamento").SetValue(Variant("LS"));
                                   g.Post();
                                   corrigir.Gravar();
                               });
    case EstradaAlteracoes::AglutinarTransacoes:
        return a.RodarProcesso("TVornDPAglutinarTransCtb",
                               {{"pCodigoEmpresa", "1"},
                                {"pData", "10/03/2024"},
                                {"pTransInicial", "1"},
                                {"pTransFinal", "2"},
                                {"pTransDest", "1"}},
                               [](fw::TnDMPowerParam& p) {
                                   auto& aglutinar = dynamic_cast<TVornDPAglutinarTransCtb&>(p);
                                   aglutinar.Grade().First();
                                   aglutinar.InverterMarca();
                                   aglutinar.Gravar();
                               });
    case EstradaAlteracoes::RedistribuirGerencial:
        a.dialogos->Responder("RedistribuicaoLctoGerConfirmar", 0);
        return a.RodarProcesso("TVornDPRedistribuicaoLctoGer",
                               com(marco, {{"pCodigoEmpresa", "1"}, {"pOrigemDados", "1;2;3"}}));
    case EstradaAlteracoes::LimparGerencial:
        a.dialogos->Responder("LimpezaLctoCtbConfirmar", 0);
        return a.RodarProcesso("TVornDPLimpezaLctoGer", com(marco, {{"pOrigemLctoGer", "1;2;3"}}));
    case EstradaAlteracoes::TransferirGerencial:
        a.dialogos->Responder("TVornDPTransferirLctoGer.Confirmar", 0);
        return a.RodarProcesso("TVornDPTransferirLctoGer", {{"pCodigoEmpresa", "1"},
                                                            {"pCentroCustoAtual", "101"},
                                                            {"pCentroCustoNovo", "102"},
                                                            {"pDataIni", "01/03/2024"},
                                                            {"pDataFim", "31/03/2024"}});
    }
    return "unknown road";
}

struct EstradaRegrasAlteracoes {
    EstradaAlteracoes estrada;
    const char* nome;
    // The process's prefix of a refusal the entry writer raises ("item: ", with the entry's text after it).
    std::string prefixo;
};

const EstradaRegrasAlteracoes kEstradasRegrasAlteracoes[] = {
    {EstradaAlteracoes::TransferirConta, "account transfer", "-: "},
    {EstradaAlteracoes::TransferirFilial, "establishment transfer", "-: "},
    {EstradaAlteracoes::AlterarData, "date change", "pNovaData: "},
    {EstradaAlteracoes::AlterarDadosData, "entry data: date", "pNovaData: "},
    {EstradaAlteracoes::AlterarDadosHistorico, "entry data: history", "pHistoricoNovo: "},
    {EstradaAlteracoes::AlterarDadosComplemento, "entry data: complement", "pNovoComplHistorico: "},
    {EstradaAlteracoes::AlterarHistorico, "history change", "-: Operação cancelada! Mensagem original: "},
    {EstradaAlteracoes::AlterarHistoricoZero, "history zero", "-: Operação cancelada! Mensagem original: "},
    {EstradaAlteracoes::CorrigirTipo, "entry type", "-: "},
    {EstradaAlteracoes::AglutinarTransacoes, "transaction merge", "pTransDest: "},
    {EstradaAlteracoes::RedistribuirGerencial, "managerial redistribution", "-: "},
    {EstradaAlteracoes::LimparGerencial, "managerial clean-up", "-: "},
    {EstradaAlteracoes::TransferirGerencial, "managerial transfer",
     "-: Operação cancelada! Nenhum lançamento gerencial foi alterado. "},
};

// What one road answers to a rule: the refusal (empty: it runs) and whether anything is written; or why the
// rule does not apply to the road.
struct RespostaRegrasAlteracoes {
    std::string recusa;
    bool escreve = false;
    const char* naoSeAplica = "";
};

struct RegraAlteracoes {
    const char* nome;
    std::function<void(AmbienteRegrasAlteracoes&)> preparar;
    // The entry writer's reason, after "Lançamento N da empresa 1: ".
    std::string motivo;
    // Roads that answer otherwise.
    std::vector<std::pair<EstradaAlteracoes, RespostaRegrasAlteracoes>> excecoes = {};
    // The whole answer of every road, when each refuses before it selects an entry.
    std::string recusaDeTodas = {};
};

RespostaRegrasAlteracoes EsperadoRegrasAlteracoes(const EstradaRegrasAlteracoes& estrada,
                                                  const RegraAlteracoes& regra) {
    for (const auto& [e, resposta] : regra.excecoes)
        if (e == estrada.estrada) return resposta;
    if (!regra.recusaDeTodas.empty()) return {.recusa = regra.recusaDeTodas};
    if (regra.motivo.empty()) return {.escreve = true};
    // The merge moves transaction 2, which is entry 2.
    const int chave = estrada.estrada == EstradaAlteracoes::AglutinarTransacoes ? 2 : 1;
    return {.recusa = fmt::format("{}Lançamento {} da empresa 1: {}", estrada.prefixo, chave, regra.motivo)};
}

std::string FmtRegrasAlteracoes(std::string_view texto, auto&&... args) {
    return fmt::format(fmt::runtime(texto), std::forward<decltype(args)>(args)...);
}

TEST(RegrasLctoCtbAlteracoesTest, CadaRegraEmCadaAlteracao) {
    using E = EstradaAlteracoes;
    const auto nada = [](AmbienteRegrasAlteracoes&) {};
    const char* semConta = "sets no account";
    const char* semFilial = "sets no establishment";
    const auto naoSeAplica = [](const char* porque) {
        return RespostaRegrasAlteracoes{.naoSeAplica = porque};
    };
    const auto semConta_ = [&](E e) { return std::pair{e, naoSeAplica(semConta)}; };
    const auto semFilial_ = [&](E e) { return std::pair{e, naoSeAplica(semFilial)}; };
    const auto recusa = [](std::string texto) {
        return RespostaRegrasAlteracoes{.recusa = std::move(texto)};
    };
    const std::string semAcesso = fw::ESemAcessoEmpresa(1).what();
    const std::string periodoUsuario = FmtRegrasAlteracoes(fw::msg::VornSPeriodoForaDoLimiteUsu, "01/03/2024",
                                                           "31/03/2024", "01/04/2024", "30/04/2024");
    const RegraAlteracoes regras[] = {
        {"within every rule", nada, ""},
        {"a closed period",
         [](AmbienteRegrasAlteracoes& a) { a.FecharMarco(); },
         "Não são permitidos lançamentos/alterações em período já fechados.",
         // The type correction serves the years before the IFRS option only: its own check answers first.
         {{E::CorrigirTipo, recusa("-: A data final deve ser menor que a data da opção pelo IFRS!")}}},
        {"a synthetic account",
         [](AmbienteRegrasAlteracoes& a) {
             a.con.ExecuteDirect(
                 "UPDATE PLANOESPEC SET TIPOCONTA = 1 WHERE CODIGOEMPRESA = 1 AND CONTACTB = 13");
         },
         "",
         {// The process checks the new account on its parameter before it selects an entry.
          {E::TransferirConta,
           recusa("pContaNova: A nova conta contábil é sintética! Informe uma conta analítica.")},
          semConta_(E::TransferirFilial),
          semConta_(E::AlterarData),
          semConta_(E::AlterarDadosData),
          semConta_(E::AlterarDadosHistorico),
          semConta_(E::AlterarDadosComplemento),
          semConta_(E::AlterarHistorico),
          semConta_(E::AlterarHistoricoZero),
          semConta_(E::CorrigirTipo),
          semConta_(E::AglutinarTransacoes),
          {E::RedistribuirGerencial, naoSeAplica("the lines keep their entry's accounts")},
          {E::LimparGerencial, naoSeAplica("deletes lines, sets no account")},
          {E::TransferirGerencial, naoSeAplica("moves cost centres, sets no account")}}},
        {"an establishment that does not exist",
         [](AmbienteRegrasAlteracoes& a) { a.filialNova = "9"; },
         "",
         {semFilial_(E::TransferirConta),
          // The process checks the new establishment on its parameter before it selects an entry.
          {E::TransferirFilial,
           recusa("pEstabDestino: Filial Nova: 9 não existe ou está inativo, verifique.")},
          semFilial_(E::AlterarData),
          semFilial_(E::AlterarDadosData),
          semFilial_(E::AlterarDadosHistorico),
          semFilial_(E::AlterarDadosComplemento),
          semFilial_(E::AlterarHistorico),
          semFilial_(E::AlterarHistoricoZero),
          semFilial_(E::CorrigirTipo),
          semFilial_(E::AglutinarTransacoes),
          semFilial_(E::RedistribuirGerencial),
          semFilial_(E::LimparGerencial),
          semFilial_(E::TransferirGerencial)}},
        // Every process checks the company it is given (a panel's list of companies included) first.
        {"another company the user may not see",
         [](AmbienteRegrasAlteracoes& a) { a.sessao.GetUsuario().empresas = {{2}}; },
         "",
         {},
         "-: " + semAcesso},
        {"a limited user outside the window",
         [](AmbienteRegrasAlteracoes& a) { a.LimitarUsuarioAbril(); },
         FmtRegrasAlteracoes(fw::msg::VornSDataLctoForaDoLimiteUsu, "01/04/2024", "30/04/2024"),
         {// The processes that check the user's period on their parameters answer first.
          {E::TransferirConta, recusa("pDataIni: " + periodoUsuario)},
          {E::TransferirFilial, recusa("pDataIni: " + periodoUsuario)},
          {E::AlterarData,
           recusa("pDataAtual: " + FmtRegrasAlteracoes(fw::msg::VornSPeriodoForaDoLimiteUsu, "10/03/2024",
                                                       "10/03/2024", "01/04/2024", "30/04/2024"))},
          // The pair outside the user's period is skipped and said so, not an error.
          {E::AlterarDadosHistorico, {}},
          {E::AlterarDadosComplemento, {}},
          {E::AlterarHistorico, recusa("-: " + periodoUsuario)},
          {E::LimparGerencial, recusa("pDataInicial: " + periodoUsuario)},
          {E::TransferirGerencial, recusa("pDataIni: " + periodoUsuario)}}},
    };
    for (const auto& regra : regras) {
        for (const auto& estrada : kEstradasRegrasAlteracoes) {
            SCOPED_TRACE(fmt::format("{} / {} ({})", regra.nome, estrada.nome, fw::teste::NomeBancoTeste()));
            const auto esperado = EsperadoRegrasAlteracoes(estrada, regra);
            if (*esperado.naoSeAplica) continue;
            AmbienteRegrasAlteracoes a;
            regra.preparar(a);
            const auto antes = a.Estado();
            EXPECT_EQ(RodarEstradaAlteracoes(a, estrada.estrada), esperado.recusa);
            if (esperado.escreve)
                EXPECT_NE(a.Estado(), antes);
            else
                EXPECT_EQ(a.Estado(), antes);
        }
    }
}

} // namespace
} // namespace vorn
