// The date rules of a journal entry against every road that gives an entry a date, each case on a fresh
// database (SQLite and, with VORN_TEST_DB, PostgreSQL): the entry module as the command line and the web API
// post (an edit of the date), the two date-change processes and the layout import. A refusal names the field
// (or the process's parameter and the entry) and the reason, and writes nothing; an accepted date is
// written. A year closed by the year-end closing leaves its period in zeroing, which still takes entries;
// only a period set to closed refuses, on every road.

#include "framework/accounting/MensagensConfiguracaoCtb.h"
#include "framework/accounting/MensagensLctoCtb.h"
#include "framework/base/Data.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/DemoTeste.h"
#include "tests/support/UsuarioTeste.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vorn {
namespace {

using fw::Data;
using fw::Variant;

constexpr const char* kLeiauteRegrasData = R"([Leiaute]
Modulo=TVornDMLctoCtb
Formato=Delimitado
Separador=;
[Campos]
CODIGOEMPRESA='1',Inteiro
CODIGOESTAB=1,Inteiro
DATALCTOCTB=2,Data
CONTACTBDEB=3,Inteiro
CONTACTBCRED=4,Inteiro
VALORLCTOCTB=5,Decimal
CODIGOHISTCTB=6,Inteiro
CODIGOLOTECTB=7,Inteiro
)";

const Data kDataGravadaRegras(2024, 3, 10);

// Company 1 keeps its books in 2024, with batches: 5 from the 5th to the 20th of March, 6 closed; its users'
// window is March. Entry 1 of establishment 1 lies on 10/03/2024, 100.00 from 11 to 12. The user holds the
// right that lifts the window, and works in 2024.
struct AmbienteRegrasData {
    AmbienteRegrasData() {
        for (const char* tabela :
             {"CFGEMPRESACTB", "LCTOCTB", "LOTECTB", "OPCAOIFRS", "OPCAOIFRSMODELO", "STATUSEXERCSOCIALCTB"})
            con.ExecuteDirect(fmt::format("DELETE FROM {} WHERE CODIGOEMPRESA = 1", tabela));
        con.ExecuteDirect(
            "INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC, UTILLOTE, "
            "DATAINICIALLCTOUSU, DATAFINALLCTOUSU) VALUES (1, '2024-01-01', '2024-12-31', '1', "
            "'2024-03-01', '2024-03-31')");
        con.ExecuteDirect("DELETE FROM PLANOESPEC WHERE CODIGOEMPRESA = 1");
        con.ExecuteDirect(
            "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) "
            "VALUES (1, 10, 1, '1', 'Ativo'), (1, 11, 2, '1.01', 'Caixa'), (1, 12, 2, '1.02', "
            "'Bancos')");
        con.ExecuteDirect("DELETE FROM HISTORICOCTB WHERE CODIGOHISTCTB = 1");
        con.ExecuteDirect(
            "INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB, STATUS) VALUES (1, 'Venda', 0)");
        con.ExecuteDirect(
            "INSERT INTO LOTECTB (CODIGOEMPRESA, CODIGOLOTECTB, DATAINICIALLOTECTB, "
            "DATAFINALLOTECTB, SITUACAOLOTECTB) VALUES (1, 5, '2024-03-05', '2024-03-20', '0'), "
            "(1, 6, '2024-03-01', '2024-03-31', '1')");
        fw::ExecutarSQLDireto(
            con,
            "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, "
            "CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB, TIPOLANCAMENTO, CODIGOHISTCTB) VALUES (1, "
            "1, 1, :d, 11, 12, 100, 'LN', 1)",
            {Variant(kDataGravadaRegras)});
        auto d = std::make_unique<fw::DialogosRoteirizados>();
        dialogos = d.get();
        sessao.SetDialogos(std::move(d));
        sessao.GetUsuario() = fw::Usuario{.codigo = 7, .nome = "Lançador"};
        fw::teste::GarantirUsuarioTeste(con, 7);
        Selecionar(Data(2024, 1, 1), Data(2024, 12, 31));
        std::ofstream(banco.Pasta() / "lcto.nli", std::ios::binary) << kLeiauteRegrasData;
    }

    void Selecionar(Data inicio, Data fim) {
        auto& selecao = sessao.Selecao();
        selecao.SetParam("CodigoEmpresa", Variant(1));
        selecao.SetParam("DataLctoCtb_MAIORIGUAL", Variant(inicio));
        selecao.SetParam("DataLctoCtb_MENORIGUAL", Variant(fim));
    }

    // An IFRS adopter since 2024 whose year-end closing left the last months in zeroing, and whose August was
    // set to closed afterwards.
    void AdotarIFRS() {
        con.ExecuteDirect("INSERT INTO OPCAOIFRS (CODIGOEMPRESA, DATAOPCAO) VALUES (1, '2024-01-01')");
        con.ExecuteDirect("INSERT INTO OPCAOIFRSMODELO (CODIGOEMPRESA, DATAINICIAL, DATAFINAL, MODELOADOCAO) "
                          "VALUES (1, '2024-01-01', '2024-12-31', 1)");
        con.ExecuteDirect(
            "INSERT INTO STATUSEXERCSOCIALCTB (CODIGOEMPRESA, DATAINICIAL, DATAFINAL, SITUACAO, "
            "CODIGOUSUARIO, "
            "DATAHORALCTO) VALUES (1, '2024-01-01', '2024-07-31', 2, 1, '2024-01-01 00:00:00'), (1, "
            "'2024-08-01', '2024-08-31', 3, 1, '2024-01-01 00:00:00'), (1, '2024-09-01', '2024-12-31', 2, 1, "
            "'2024-01-01 00:00:00'), (1, '2025-01-01', NULL, 1, 1, '2024-01-01 00:00:00')");
    }

    // Without the right, the user is held to the company's window.
    void LimitarUsuario() {
        sessao.Direitos().SetControlaDireitos(true);
        sessao.Direitos().Revogar("DireitoLctoCtb");
    }

    void PorNoLote(int lote) {
        con.ExecuteDirect("UPDATE LCTOCTB SET CODIGOLOTECTB = :l WHERE CODIGOEMPRESA = 1", {Variant(lote)});
        lote_ = std::to_string(lote);
    }

    std::int64_t Quantidade() {
        return fw::TnDMSQLDataSet(con).PegarQtdRegistro("LCTOCTB", "CODIGOEMPRESA = :e", {Variant(1)});
    }
    Data DataGravada() {
        return fw::TnDMSQLDataSet(con)
            .PegarValorCampo("LCTOCTB", "DATALCTOCTB", "CODIGOEMPRESA = :e AND CHAVELCTOCTB = 1",
                             {Variant(1)})
            .AsData();
    }

    // Each road answers "" when the date was taken, else what refused it.

    // The entry module as `vorn screen TVornDMLctoCtb update` and the web API's save change a row.
    std::string EditarNaTela(Data nova) {
        // An IFRS adopter's entry joins a transaction; its other entries (none here) may follow the date.
        dialogos->Responder("AtualizarDatasTransacao", 0);
        auto dm = fw::CriarDMNovo("TVornDMLctoCtb");
        auto& tela = dynamic_cast<fw::TnDMClientDataSet&>(*dm);
        tela.FetchRegistros("CHAVELCTOCTB = :pChave", {}, {Variant(1)});
        auto& ds = tela.CDS();
        try {
            ds.Edit();
            ds.FieldByName("DATALCTOCTB").SetValue(Variant(nova));
            ds.Post();
            tela.Salvar();
        } catch (const fw::EnField& e) {
            return e.Campo() + ": " + e.what();
        } catch (const fw::ENError& e) {
            return std::string("-: ") + e.what();
        }
        return {};
    }

    std::string RodarProcesso(const char* classe,
                              const std::vector<std::pair<std::string, std::string>>& textos) {
        dialogos->Responder("AlterarDadosLCTOCTBConfirmar", 0);
        auto dm = fw::CriarDMNovo(classe);
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        try {
            p.AplicarTextos(textos);
            p.Executar();
        } catch (const fw::EnParam& e) {
            return e.Item() + ": " + e.what();
        } catch (const fw::ENError& e) {
            return std::string("-: ") + e.what();
        }
        const auto& tree = p.ControleMensagem();
        return tree.TemErro() ? std::string("-: ") + tree.ParaTexto() : std::string();
    }

    std::string AlterarData(Data nova) {
        return RodarProcesso("TVornDPAlterarDataLctoCtb", {{"pCodigoEmpresa", "1"},
                                                           {"pDataAtual", kDataGravadaRegras.ToString()},
                                                           {"pNovaData", nova.ToString()}});
    }

    std::string AlterarDados(Data nova) {
        return RodarProcesso("TVornDPAlterarDadosLCTOCTB", {{"pCodigoEmpresa", "1"},
                                                            {"pCodigoEstab", "1"},
                                                            {"pAlterarCampo", "0"},
                                                            {"pDataAtual", kDataGravadaRegras.ToString()},
                                                            {"pNovaData", nova.ToString()}});
    }

    // A new entry of the date, in the stored entry's batch, imported by layout without errors allowed; the
    // refused line as "linha N: text (campo FIELD)".
    std::string Importar(Data nova) {
        const auto dados = banco.Pasta() / "dados.txt";
        std::ofstream(dados, std::ios::binary)
            << fmt::format("1;{};11;12;50,00;1;{}\n", nova.ToString(), lote_);
        auto dm = fw::CriarDMNovo("TVornDPImportarContabil");
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        p.AplicarTextos({{"pLeiauteLcto", (banco.Pasta() / "lcto.nli").string()},
                         {"pLeiauteGer", ""},
                         {"pArquivo", dados.string()},
                         {"pGerarGerencial", "0"},
                         {"pPermitirErros", "0"}});
        try {
            p.Executar();
        } catch (const fw::ENError&) {
            // The refused lines are listed below.
        }
        const auto& tree = p.ControleMensagem();
        for (int id : tree.Filhos()) {
            const auto& texto = tree.GetNo(id).texto;
            if (const auto linha = texto.find("linha "); linha != std::string::npos)
                return texto.substr(linha);
        }
        return {};
    }

    fw::teste::BancoTeste banco{fw::teste::comEsquema, fw::teste::PreparoDemoIrmaos()};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::DialogosRoteirizados* dialogos = nullptr;
    std::string lote_;
};

std::string Fmt(std::string_view texto, auto&&... args) {
    return fmt::format(fmt::runtime(texto), std::forward<decltype(args)>(args)...);
}

// How each road tells a refusal of `campo` with `texto`; a road that does not apply answers nothing.
enum class Caminho { Tela, AlterarData, AlterarDados, Importacao, Transferencia };

struct CaminhoRegrasData {
    Caminho caminho;
    const char* nome;
    // Why the road does not apply to the date rules; empty when it does.
    const char* naoSeAplica = "";
};

const CaminhoRegrasData kCaminhosRegrasData[] = {
    {Caminho::Tela, "entry module (command line, web API, browser)"},
    {Caminho::AlterarData, "TVornDPAlterarDataLctoCtb"},
    {Caminho::AlterarDados, "TVornDPAlterarDadosLCTOCTB, date"},
    {Caminho::Importacao, "layout import"},
    {Caminho::Transferencia, "TVornDPTransferirLctoCtbContaCtb",
     "moves accounts and establishments, never the date"},
};

struct RegraData {
    const char* nome;
    std::function<void(AmbienteRegrasData&)> preparar;
    Data nova;
    // Empty: every road takes the date.
    std::string campo;
    std::string texto;
    // Roads that answer otherwise, with their whole answer ("" takes the date).
    std::vector<std::pair<Caminho, std::string>> excecoes = {};
};

std::string RecusaEsperada(Caminho caminho, const RegraData& regra) {
    for (const auto& [c, resposta] : regra.excecoes)
        if (c == caminho) return resposta;
    if (regra.campo.empty()) return {};
    switch (caminho) {
    case Caminho::Tela:
        return regra.campo + ": " + regra.texto;
    case Caminho::AlterarData:
    case Caminho::AlterarDados:
        return "pNovaData: Lançamento 1 da empresa 1: " + regra.texto;
    case Caminho::Importacao:
        return "linha 1: " + regra.texto + " (campo " + regra.campo + ")";
    case Caminho::Transferencia:
        break;
    }
    return {};
}

TEST(RegrasDataLctoCtbCaminhosTest, CadaRegraDeDataEmCadaCaminho) {
    const auto nada = [](AmbienteRegrasData&) {};
    const std::string fechado = "Não são permitidos lançamentos/alterações em período já fechados.";
    const RegraData regras[] = {
        {"within every rule", nada, Data(2024, 3, 15)},
        {"after the fiscal year", nada, Data(2025, 1, 10), "DATALCTOCTB",
         Fmt(fw::msg::VornSDataLctoForaDoExercicio, "01/01/2024", "31/12/2024")},
        {"a period set to closed", [](AmbienteRegrasData& a) { a.AdotarIFRS(); }, Data(2024, 8, 10),
         "DATALCTOCTB", fechado},
        {"an entry of a closed period moved out of it",
         [](AmbienteRegrasData& a) {
             a.AdotarIFRS();
             a.con.ExecuteDirect(
                 "UPDATE STATUSEXERCSOCIALCTB SET SITUACAO = 3 WHERE CODIGOEMPRESA = 1 AND DATAINICIAL = "
                 "'2024-01-01'");
         },
         Data(2024, 9, 10),
         "DATALCTOCTB",
         fechado,
         // A new entry has no stored date.
         {{Caminho::Importacao, ""}}},
        {"a year the year-end closing left in zeroing", [](AmbienteRegrasData& a) { a.AdotarIFRS(); },
         Data(2024, 12, 30)},
        {"outside a limited user's window",
         [](AmbienteRegrasData& a) { a.LimitarUsuario(); },
         Data(2024, 4, 10),
         "DATALCTOCTB",
         Fmt(fw::msg::VornSDataLctoForaDoLimiteUsu, "01/03/2024", "31/03/2024"),
         // The older process checks the user's period on its parameters first.
         {{Caminho::AlterarData, "pNovaData: " + Fmt(fw::msg::VornSPeriodoForaDoLimiteUsu, "10/04/2024",
                                                     "10/04/2024", "01/03/2024", "31/03/2024")}}},
        {"outside the selected period",
         [](AmbienteRegrasData& a) { a.Selecionar(Data(2024, 3, 1), Data(2024, 3, 31)); }, Data(2024, 4, 10),
         "DATALCTOCTB", Fmt(fw::msg::VornSDataLctoForaSelecao, "01/03/2024", "31/03/2024")},
        {"outside the batch's period", [](AmbienteRegrasData& a) { a.PorNoLote(5); }, Data(2024, 3, 25),
         "DATALCTOCTB", Fmt(fw::msg::VornSDataLctoForaDoLimiteLote, "05/03/2024", "20/03/2024")},
        {"a closed batch",
         [](AmbienteRegrasData& a) { a.PorNoLote(6); },
         Data(2024, 3, 15),
         "CODIGOLOTECTB",
         std::string(fw::msg::VornSLoteFechadoNaoPermiteAlteracao),
         // An import may post to a closed batch.
         {{Caminho::Importacao, ""}}},
    };
    for (const auto& regra : regras) {
        for (const auto& caminho : kCaminhosRegrasData) {
            SCOPED_TRACE(fmt::format("{} / {} ({})", regra.nome, caminho.nome, fw::teste::NomeBancoTeste()));
            if (*caminho.naoSeAplica) continue;
            AmbienteRegrasData a;
            regra.preparar(a);
            const auto antes = a.Quantidade();
            std::string obtido;
            switch (caminho.caminho) {
            case Caminho::Tela:
                obtido = a.EditarNaTela(regra.nova);
                break;
            case Caminho::AlterarData:
                obtido = a.AlterarData(regra.nova);
                break;
            case Caminho::AlterarDados:
                obtido = a.AlterarDados(regra.nova);
                break;
            case Caminho::Importacao:
                obtido = a.Importar(regra.nova);
                break;
            case Caminho::Transferencia:
                break;
            }
            const auto esperado = RecusaEsperada(caminho.caminho, regra);
            EXPECT_EQ(obtido, esperado);
            const bool importacao = caminho.caminho == Caminho::Importacao;
            if (esperado.empty()) {
                // Taken: the entry moved, or the imported one is there.
                EXPECT_EQ(a.Quantidade(), antes + (importacao ? 1 : 0));
                EXPECT_EQ(a.DataGravada(), importacao ? kDataGravadaRegras : regra.nova);
            } else {
                // Refused: nothing written.
                EXPECT_EQ(a.Quantidade(), antes);
                EXPECT_EQ(a.DataGravada(), kDataGravadaRegras);
            }
        }
    }
}

} // namespace
} // namespace vorn
