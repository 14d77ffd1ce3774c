#pragma once
// The company of the entry rules' road tests: company 1 keeps its books in 2024 with batches and a posting
// window for its users, a chart with a synthetic title over two analytic accounts, one stored entry, and the
// layout import that posts new entries through the entry module.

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

#include <fmt/format.h>

#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vorn::teste_regras_lcto {

using fw::Data;
using fw::Variant;

inline constexpr const char* kLeiauteRegrasData = R"([Leiaute]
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

inline const Data kDataGravadaRegras(2024, 3, 10);

// A new entry of company 1 a road posts.
struct LinhaRegrasLcto {
    int estab = 1;
    Data data{2024, 3, 15};
    int deb = 11;
    int cred = 12;
};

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
    std::string Importar(Data nova) { return ImportarLinhas({{.data = nova}}); }

    // New entries of 50.00, one a line of the file, in the stored entry's batch.
    std::string ImportarLinhas(const std::vector<LinhaRegrasLcto>& linhas) {
        const auto dados = banco.Pasta() / "dados.txt";
        std::ofstream arquivo(dados, std::ios::binary);
        for (const auto& l : linhas)
            arquivo << fmt::format("{};{};{};{};50,00;1;{}\n", l.estab, l.data.ToString(), l.deb, l.cred,
                                   lote_);
        arquivo.close();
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

} // namespace vorn::teste_regras_lcto
