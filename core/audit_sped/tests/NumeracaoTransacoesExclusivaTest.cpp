// The tools that change a company's transaction numbers hold it against each other: while another session
// holds the company's numbering, every tool's write is refused at once, naming the run in progress, and
// changes nothing; once the hold is given back the same write goes through. SQLite and, with VORN_TEST_DB,
// PostgreSQL.

#include "core/audit_sped/VornDPTransCtbManu_U.h"
#include "core/entry_utilities/bulk_changes/VornDPAglutinarTransCtb_U.h"

#include "framework/accounting/ControleTransacao.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace vorn {
namespace {

using fw::Variant;

class NumeracaoTransacoesExclusivaTest : public ::testing::Test {
protected:
    void SetUp() override {
        con.ExecuteDirect("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Alfa')");
        sessao.Selecao().SetParam("CodigoEmpresa", Variant(1));
        sessao.GetGlobais().Gravar("gCodigoEmpresaAtiva", "1");
        auto d = std::make_unique<fw::DialogosRoteirizados>();
        dialogos = d.get();
        sessao.SetDialogos(std::move(d));
        outra.GetUsuario().nome = "ana";
    }

    // Entries of 10 March 2024 (transaction; 0 none, debit, credit), keys 1, 2, ... in order.
    struct Lcto {
        int transacao;
        int deb;
        int cred;
    };
    void Lancar(const std::vector<Lcto>& lctos) {
        con.ExecuteDirect("DELETE FROM LCTOCTB");
        int chave = 0;
        for (const auto& l : lctos)
            fw::ExecutarSQLDireto(
                con,
                "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, "
                "CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB, TRANSCTB, CODIGOORIGLCTOCTB, "
                "TIPOLANCAMENTO, CODIGOUSUARIO) VALUES (1, :pChave, 1, '2024-03-10', :pDeb, "
                ":pCred, 100, :pTrans, 'LC', 'LN', 1)",
                {Variant(++chave), l.deb ? Variant(l.deb) : Variant(), l.cred ? Variant(l.cred) : Variant(),
                 l.transacao ? Variant(l.transacao) : Variant()});
    }

    std::vector<std::string> Numeros() {
        std::vector<std::string> r;
        const auto rs = con.ExecuteQuery("SELECT TRANSCTB FROM LCTOCTB ORDER BY CHAVELCTOCTB");
        for (std::size_t i = 0; i < rs->RecordCount(); ++i)
            r.push_back(rs->Valor(i, 0).IsNull() ? "-" : rs->Valor(i, 0).AsString());
        return r;
    }

    // A process run over March 2024 with its panel values.
    void Rodar(const char* classe, std::vector<std::pair<std::string, std::string>> valores) {
        for (const char* pergunta : {"GerarTransCtbAutoConfirma", "LimparTransCtbConfirma",
                                     "RenumerarTransCtbConfirma", "RenumerarTransCtbSemTransacao"})
            dialogos->Responder(pergunta, 0);
        dm = fw::CriarDMNovo(classe);
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        p.AplicarTextos(valores);
        p.Executar();
    }
    static std::vector<std::pair<std::string, std::string>> Marco() {
        return {{"pCodigoEmpresa", "1"}, {"pDataInicial", "01/03/2024"}, {"pDataFinal", "31/03/2024"}};
    }

    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::Sessao outra{banco.Conectar()};
    fw::DialogosRoteirizados* dialogos = nullptr;
    fw::PtrDM dm;
};

TEST_F(NumeracaoTransacoesExclusivaTest, CadaFerramentaRecusadaEnquantoOutraSessaoNumeraAEmpresa) {
    struct Caso {
        const char* nome;
        std::vector<Lcto> lctos;
        // Loads what the tool shows (untimed by the hold); then the write the hold guards.
        std::function<void()> abrir;
        std::function<void()> gravar;
    };
    const std::vector<Caso> casos{
        {"automática",
         {{0, 10, 20}, {0, 10, 20}},
         [] {},
         [&] { Rodar("TVornDPGerarTransCtbAuto", Marco()); }},
        {"limpar", {{5, 10, 20}, {6, 10, 20}}, [] {}, [&] { Rodar("TVornDPLimparTransCtb", Marco()); }},
        {"renumerar", {{8, 10, 20}, {9, 10, 20}}, [] {}, [&] { Rodar("TVornDPRenumerarTransCtb", Marco()); }},
        {"manual",
         {{0, 10, 0}, {0, 0, 20}},
         [&] {
             Rodar("TVornDPGerarTransCtbManu", Marco());
             auto& p = dynamic_cast<TVornDPTransCtbManu&>(*dm);
             for (p.Grade().First(); !p.Grade().Eof(); p.Grade().Next())
                 p.OpcaoTransManual();
         },
         [&] { dynamic_cast<TVornDPTransCtbManu&>(*dm).Gravar(); }},
        {"aglutinar",
         {{1, 10, 0}, {2, 0, 20}},
         [&] {
             Rodar("TVornDPAglutinarTransCtb", {{"pCodigoEmpresa", "1"},
                                                {"pData", "10/03/2024"},
                                                {"pTransInicial", "1"},
                                                {"pTransFinal", "2"},
                                                {"pTransDest", "7"}});
             auto& p = dynamic_cast<TVornDPAglutinarTransCtb&>(*dm);
             for (p.Grade().First(); !p.Grade().Eof(); p.Grade().Next())
                 p.InverterMarca();
         },
         [&] { dynamic_cast<TVornDPAglutinarTransCtb&>(*dm).Gravar(); }},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        Lancar(caso.lctos);
        const auto antes = Numeros();
        caso.abrir();
        {
            const auto emAndamento = fw::TomarNumeracaoTransacoes(outra, 1);
            try {
                caso.gravar();
                ADD_FAILURE() << "written while the other session holds the company";
            } catch (const fw::EExecucaoEmAndamento& e) {
                EXPECT_EQ(
                    std::string(e.what()).rfind("O processo \"Numeração de Transações Contábeis\" já está "
                                                "em execução para a empresa 1, iniciada por ana em ",
                                                0),
                    0u)
                    << e.what();
            }
            EXPECT_EQ(Numeros(), antes);
        }
        caso.gravar();
        EXPECT_NE(Numeros(), antes) << "the same write once the company is free";
        dm.reset();
    }
}

} // namespace
} // namespace vorn
