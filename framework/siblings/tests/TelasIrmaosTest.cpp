// The sibling modules' stand-in screens and processes, created by name over the demonstration data; SQLite
// and, with VORN_TEST_DB, PostgreSQL.

#include "framework/db/Esquema.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/messages/Dialogos.h"
#include "framework/session/AcessoEmpresas.h"
#include "framework/session/Sessao.h"
#include "framework/session/TnSelecao.h"
#include "framework/siblings/DemoIrmaos.h"
#include "framework/siblings/TabelasIrmaos.h"
#include "framework/siblings/TelasProcessos.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

namespace fw::teste {
namespace {

using Textos = std::vector<std::string>;

class TelasIrmaosTest : public ::testing::Test {
protected:
    void SetUp() override {
        GarantirEsquema(con, TabelasIrmaos());
        PreencherDemoIrmaos(con);
        // One row in each table the demonstration leaves empty.
        con.ExecuteDirect("INSERT INTO BANCO (CODIGOBANCO, NOMEBANCO) VALUES (1, 'Banco do Brasil')");
        con.ExecuteDirect("INSERT INTO CONTABANCARIA (CODIGOCONTABANCARIA, CODIGOBANCO, NUMEROAGENCIA, "
                          "NUMEROCONTA, DIGITOCONTA) VALUES (1, 1, 3064, 123456, '7')");
        con.ExecuteDirect(
            "INSERT INTO CONTABANCARIAEMPRESA (SEQ, CODIGOCONTABANCARIA, CODIGOEMPRESA) VALUES (1, 1, 2)");
        con.ExecuteDirect(
            "INSERT INTO PARTICIPANTE (CODIGOEMPRESA, CODIGOPART, NOME) VALUES (2, 1, 'Sócio')");
        con.ExecuteDirect(
            "INSERT INTO PESSOACONTACTB (CODIGOEMPRESA, CODIGOPESSOA, CONTACTBCLI) VALUES (2, 1, 11201)");
        con.ExecuteDirect("INSERT INTO IMOVEL (CODIGOIMOVEL, NOMEIMOVEL) VALUES (1, 'Fazenda Boa Vista')");
        auto d = std::make_unique<DialogosRoteirizados>();
        dialogos = d.get();
        sessao.SetDialogos(std::move(d));
    }

    Textos NoBanco(std::string_view sql, const std::vector<Variant>& valores = {}) {
        Textos r;
        auto rs = banco.Conectar()->ExecuteQuery(sql, valores);
        for (std::size_t i = 0; i < rs->RecordCount(); ++i)
            r.push_back(rs->Valor(i, 0).AsString());
        return r;
    }

    BancoTeste banco;
    Sessao sessao{banco.Conectar()};
    EscopoSessao escopo{sessao};
    Conexao& con = sessao.GetConexao();
    DialogosRoteirizados* dialogos = nullptr;
};

// "TNurexDMEstab" -> "nUREXdmeSTAB": the same class to the registry.
std::string TrocarCaixa(std::string nome) {
    for (char& c : nome)
        c = std::isupper(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c))
                                                        : static_cast<char>(std::toupper(c));
    return nome;
}

struct Tela {
    const char* nome;
    const char* tabela;
    int tipo; // 1 register, 2 lookup
    bool porEmpresa;
};

const Tela kTelas[] = {
    {"TNurexDMEmpresa", "EMPRESA", 1, false},
    {"TNurexDCEmpresa", "EMPRESA", 2, false},
    {"TNurexDMEstab", "ESTAB", 1, true},
    {"TNurexDCEstab", "ESTAB", 2, true},
    {"TNurexDCUsuario", "USUARIO", 2, false},
    {"TVornDMHistoricoCtb", "HISTORICOCTB", 1, false},
    {"TVornDCHistoricoCtb", "HISTORICOCTB", 2, false},
    {"TNurexDMPessoa", "PESSOA", 1, false},
    {"TNurexDCPessoa", "PESSOA", 2, false},
    {"TNurexDMParticipante", "PARTICIPANTE", 1, false},
    {"TNurexDCParticipante", "PARTICIPANTE", 2, false},
    {"TNurexDMPessoaContaCtb", "PESSOACONTACTB", 1, true},
    {"TNurexDCCotacao", "COTACAO", 2, false},
    {"TNurexDMContaBancaria", "CONTABANCARIA", 1, false},
    {"TNurexDCContaBancaria", "CONTABANCARIA", 2, false},
    {"TNurexDMContaBancariaEmpresa", "CONTABANCARIAEMPRESA", 1, true},
    {"TNurexDMImovelRural", "IMOVEL", 1, false},
    {"TNurexDCImovelRural", "IMOVEL", 2, false},
};

const char* const kProcessos[] = {
    "TNurexDPCopiarCfg",
    "TDovrelDPAmbrixAgenda",
    "TPraelDPLimparLctoFisEnt",
    "TPraelDPLimparLctoFisSai",
    "TDulmoDPLimparLctoInv",
    "TFendoDPIntegracaoOlvarnCTB",
    "TDrubDPAreaTrabalhoParcelamentos",
    "TPraelFraMsgInfo",
};

TEST_F(TelasIrmaosTest, CadaTelaCriadaPeloNomeAbreNosDadosDemo) {
    for (const auto& t : kTelas) {
        SCOPED_TRACE(t.nome);
        const std::string nome = t.nome;
        for (const auto& variante : {nome, nome.substr(1), TrocarCaixa(nome)}) {
            const DescritorClasse* d = AcharClasse(variante);
            ASSERT_NE(d, nullptr) << variante;
            EXPECT_EQ(d->nome, nome);
        }

        // Its menu entry: registers are on the menu under the registers' category, lookups only named.
        ASSERT_TRUE(AcharClasse(nome)->gerarPrincAction);
        ListaAcoes acoes;
        AcharClasse(nome)->gerarPrincAction(acoes, {0, 1});
        ASSERT_EQ(acoes.size(), 1u);
        EXPECT_EQ(acoes[0].nome, "act" + std::string(nome));
        EXPECT_EQ(acoes[0].categoria.rfind("10 Cadastros\\", 0), 0u) << acoes[0].categoria;
        EXPECT_FALSE(acoes[0].caption.empty());
        EXPECT_EQ(acoes[0].criarMenu, t.tipo == 1);
        EXPECT_EQ(acoes[0].controlaDireito, t.tipo == 1);
        EXPECT_EQ(acoes[0].verificaSelecao, t.porEmpresa ? "CodigoEmpresa" : "");

        sessao.Selecao().DeletarParam("CodigoEmpresa");
        PtrDM dm = CriarDMNovo(TrocarCaixa(nome.substr(1)));
        EXPECT_EQ(dm->NomeClasse(), nome);
        EXPECT_EQ(dm->PegarTipoObjeto(), t.tipo);
        EXPECT_EQ(dm->PegarVerificaSelecao(), t.porEmpresa ? "CodigoEmpresa" : "");
        auto* tela = dynamic_cast<TnDMClientDataSet*>(dm.get());
        ASSERT_NE(tela, nullptr);
        EXPECT_EQ(tela->GetRttiProperty("Tabela").AsString(), t.tabela);
        if (t.porEmpresa) {
            try {
                tela->Abrir();
                ADD_FAILURE() << "sem empresa selecionada não abre";
            } catch (const ESelecaoFaltando& e) {
                EXPECT_EQ(e.Parametro(), "CodigoEmpresa");
            }
            sessao.Selecao().SetParam("CodigoEmpresa", 2);
        }
        tela->Abrir();
        EXPECT_TRUE(tela->CDS().Active());
        EXPECT_GT(tela->CDS().RecordCount(), 0);
        if (t.porEmpresa)
            tela->CDS().ForEach(
                [](TnClientDataSet& ds) { EXPECT_EQ(ds.FieldByName("CODIGOEMPRESA").AsInteger(), 2); });
    }
}

TEST_F(TelasIrmaosTest, EstabelecimentoIncluidoLidoEExcluido) {
    sessao.Selecao().SetParam("CodigoEmpresa", 2);
    auto& dm = CriarDMComo<TnDMClientDataSet>("NurexDMEstab");
    dm.Abrir();
    auto& cds = dm.CDS();
    const int antes = cds.RecordCount();

    cds.Append();
    cds.FieldByName("CODIGOEMPRESA").SetValue(2);
    cds.FieldByName("CODIGOESTAB").SetValue(9);
    cds.FieldByName("NOMEESTAB").SetValue("DEPÓSITO");
    cds.FieldByName("TIPOINSCR").SetValue(2);
    cds.FieldByName("INSCRFEDERAL").SetValue("57.587.199/0009-70");
    cds.FieldByName("SIGLAESTADO").SetValue("SP");
    cds.Post();
    dm.Salvar();
    EXPECT_EQ(cds.RecordCount(), antes + 1);
    EXPECT_EQ(NoBanco("SELECT NOMEESTAB FROM ESTAB WHERE CODIGOEMPRESA = 2 AND CODIGOESTAB = 9"),
              Textos{"DEPÓSITO"});

    // Read back by a new screen.
    PtrDM outra = CriarDMNovo("TNurexDMEstab");
    auto& lida = dynamic_cast<TnDMClientDataSet&>(*outra);
    lida.Abrir();
    ASSERT_TRUE(lida.CDS().Locate("CODIGOEMPRESA;CODIGOESTAB", {2, 9}));
    EXPECT_EQ(lida.CDS().FieldByName("INSCRFEDERAL").AsString(), "57.587.199/0009-70");
    EXPECT_EQ(lida.CDS().FieldByName("NOMEESTAB").DisplayLabel(), "Nome");

    ASSERT_TRUE(cds.Locate("CODIGOESTAB", {9}));
    dialogos->Responder("TNurexDMEstab.ConfirmarExclusao", 0); // "Sim"
    cds.Delete();
    dm.Salvar();
    EXPECT_EQ(cds.RecordCount(), antes);
    EXPECT_EQ(NoBanco("SELECT NOMEESTAB FROM ESTAB WHERE CODIGOEMPRESA = 2 AND CODIGOESTAB = 9"), Textos{});
    ASSERT_EQ(dialogos->Feitas().size(), 1u);
    EXPECT_EQ(dialogos->Feitas()[0].botoes, (Textos{"Sim", "Não"}));
}

// A bank account linked to a company by its register: the row takes the next sequence; a user limited to
// other companies writes no link of a company it does not see.
TEST_F(TelasIrmaosTest, ContaBancariaVinculadaAEmpresa) {
    con.ExecuteDirect("INSERT INTO CONTABANCARIA (CODIGOCONTABANCARIA, CODIGOBANCO, NUMEROAGENCIA, "
                      "NUMEROCONTA, DIGITOCONTA) VALUES (2, 1, 3064, 654321, '0')");
    sessao.Selecao().SetParam("CodigoEmpresa", 2);
    const auto vincular = [&](int conta) {
        PtrDM dono = CriarDMNovo("TNurexDMContaBancariaEmpresa");
        auto& dm = dynamic_cast<TnDMClientDataSet&>(*dono);
        dm.Abrir();
        dm.CDS().Append();
        dm.CDS().FieldByName("CODIGOCONTABANCARIA").SetValue(conta);
        dm.CDS().FieldByName("CODIGOEMPRESA").SetValue(2);
        dm.CDS().Post();
        dm.Salvar();
    };
    vincular(2);
    EXPECT_EQ(NoBanco("SELECT SEQ || '|' || CODIGOCONTABANCARIA || '|' || CODIGOEMPRESA FROM "
                      "CONTABANCARIAEMPRESA ORDER BY SEQ"),
              (Textos{"1|1|2", "2|2|2"}));
    sessao.GetUsuario().empresas = std::set<std::int64_t>{1};
    EXPECT_THROW(vincular(1), ESemAcessoEmpresa);
    EXPECT_EQ(NoBanco("SELECT COUNT(*) FROM CONTABANCARIAEMPRESA"), Textos{"2"});
}

TEST_F(TelasIrmaosTest, HistoricoNovoTomaOProximoCodigo) {
    const auto maior = NoBanco("SELECT MAX(CODIGOHISTCTB) FROM HISTORICOCTB");
    ASSERT_EQ(maior.size(), 1u);
    const int proximo = std::stoi(maior[0]) + 1;

    auto& dm = CriarDMComo<TnDMClientDataSet>("TVornDMHistoricoCtb");
    dm.Abrir();
    auto& cds = dm.CDS();
    cds.Append();
    EXPECT_TRUE(cds.FieldByName("CODIGOHISTCTB").IsNull());
    EXPECT_EQ(cds.FieldByName("STATUS").AsInteger(), 0) << "active by default";
    cds.FieldByName("DESCRHISTCTB").SetValue("Pagamento de aluguel");
    cds.Post();
    EXPECT_EQ(cds.FieldByName("CODIGOHISTCTB").AsInteger(), proximo);
    // The second new row counts the first, not saved yet.
    cds.Append();
    cds.FieldByName("DESCRHISTCTB").SetValue("Recebimento de aluguel");
    cds.Post();
    EXPECT_EQ(cds.FieldByName("CODIGOHISTCTB").AsInteger(), proximo + 1);
    dm.Salvar();
    EXPECT_EQ(
        NoBanco("SELECT DESCRHISTCTB FROM HISTORICOCTB WHERE CODIGOHISTCTB >= :pC ORDER BY CODIGOHISTCTB",
                {proximo}),
        (Textos{"Pagamento de aluguel", "Recebimento de aluguel"}));
}

TEST_F(TelasIrmaosTest, ConsultaSoLeENaoMostraASenha) {
    sessao.Selecao().SetParam("CodigoEmpresa", 2);
    auto& dc = CriarDMComo<TnDMClientDataSet>("TNurexDCEstab");
    dc.Abrir();
    auto& cds = dc.CDS();
    const int linhas = cds.RecordCount();
    EXPECT_THROW(cds.Append(), ENError);
    EXPECT_THROW(cds.Edit(), ENError);
    EXPECT_THROW(cds.Delete(), ENError);
    EXPECT_EQ(cds.State(), EstadoDataSet::Browse);
    EXPECT_EQ(cds.RecordCount(), linhas);
    EXPECT_TRUE(dialogos->Feitas().empty());

    auto& usuarios = CriarDMComo<TnDMClientDataSet>("TNurexDCUsuario");
    usuarios.Abrir();
    EXPECT_EQ(usuarios.CDS().FindField("SENHAHASH"), nullptr);
    EXPECT_FALSE(usuarios.CDS().FieldByName("NOMEUSUARIO").AsString().empty());

    // The bank's name comes along from BANCO.
    auto& contas = CriarDMComo<TnDMClientDataSet>("TNurexDCContaBancaria");
    contas.Abrir();
    EXPECT_EQ(contas.CDS().FieldByName("NOMEBANCO").AsString(), "Banco do Brasil");
}

TEST_F(TelasIrmaosTest, ProcessoSubstitutoRegistraAsChamadas) {
    for (const char* nome : kProcessos) {
        SCOPED_TRACE(nome);
        PtrDM dm = CriarDMNovo(TrocarCaixa(std::string(nome).substr(1)));
        EXPECT_EQ(dm->NomeClasse(), nome);
        EXPECT_EQ(dm->PegarTipoObjeto(), 0);
        EXPECT_EQ(dm->GetRttiProperty("UltimaChamada").AsString(), "");
        dm->ChamarMetodo("Executar", {{"CodigoEmpresa", 2}});
        const auto resposta = dm->ChamarMetodo("executar", {{"CodigoEmpresa", 3}, {"Origem", "Vorn"}});
        EXPECT_EQ(resposta.at("chamadas"), 2);
        EXPECT_EQ(dm->GetRttiProperty("Chamadas").AsInt64(), 2);
        EXPECT_EQ(nlohmann::json::parse(dm->GetRttiProperty("UltimaChamada").AsString()),
                  (nlohmann::json{{"CodigoEmpresa", 3}, {"Origem", "Vorn"}}));
        EXPECT_THROW(dm->SetRttiProperty("Chamadas", Variant(0)), ENError) << "read-only";
    }
}

} // namespace
} // namespace fw::teste
