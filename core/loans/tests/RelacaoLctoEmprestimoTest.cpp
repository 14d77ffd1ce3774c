// The register of the installments' links to their entries is read-only, and deleting a link goes through
// the loan entry-deletion service on every road: the register in a session, its web DELETE and the payment
// list's "Excluir Lançamento Contábil" actions. Each rule against each road is one row of one table: the
// entries of the link's kind go with all their links and the installment's mark, a provision of a paid
// installment is refused, a company the user may not see is refused, and a refusal writes nothing. SQLite
// and, with VORN_TEST_DB, PostgreSQL.

#include "core/loans/MensagensEmprestimo.h"
#include "core/loans/VornDPGerarPagamentosEmprestimos_U.h"
#include "framework/data/TnField.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/ClienteWeb.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace vorn {
namespace {

using fw::Variant;

enum class EstradaRelacao { Cadastro, Web, TelaPagamentos };
// Which link the case deletes: the payment entries of paid installment 1, the provision of paid installment
// 1, the provision of open installment 2, or the payment entries of company 3's installment.
enum class CasoRelacao { PagamentoQuitada, ProvisaoQuitada, ProvisaoAberta, EmpresaSemAcesso };

const char* NomeEstradaRelacao(EstradaRelacao e) {
    switch (e) {
    case EstradaRelacao::Cadastro:
        return "register";
    case EstradaRelacao::Web:
        return "web DELETE";
    case EstradaRelacao::TelaPagamentos:
        return "payment list";
    }
    return "";
}

struct LinkRelacao {
    int empresa;
    int numero;
    std::int64_t chave;
    const char* provisao;
};

// Entries 601 and 602 pay installment 1, 603 provisions it, 604 provisions installment 2; 701 pays company
// 3's installment 1.
const std::vector<LinkRelacao> kLinksRelacao{
    {1, 1, 601, "0"}, {1, 1, 602, "0"}, {1, 1, 603, "1"}, {1, 2, 604, "1"}, {3, 1, 701, "0"}};

class RelacaoLctoEmprestimoTest : public ::testing::Test {
protected:
    RelacaoLctoEmprestimoTest() {
        auto d = std::make_unique<fw::DialogosRoteirizados>();
        dialogos_ = d.get();
        sessao.SetDialogos(std::move(d));
    }

    void Preparar() {
        for (const char* t : {"PAGTOPARCELAEMPRESTIMOCTB", "PARCELAACORDOEMPRESTIMO", "ACORDOEMPRESTIMO",
                              "LCTOCTB", "CFGEMPRESACTB", "PLANOESPEC", "USUARIODIREITO"})
            con.ExecuteDirect(fmt::format("DELETE FROM {}", t));
        sessao.ControleMensagem().Limpar();
        sessao.GetUsuario().administrador = true;
        sessao.GetUsuario().empresas.reset();
        for (const int empresa : {1, 3}) {
            // Users without the entry right change entries of 2024 only.
            con.ExecuteDirect("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC, "
                              "DATAINICIALLCTOUSU, DATAFINALLCTOUSU) VALUES (:e, '2024-01-01', '2024-12-31', "
                              "'2024-01-01', '2024-12-31')",
                              {Variant(empresa)});
            con.ExecuteDirect("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, "
                              "DESCRCONTA) VALUES (:e, 10, 2, '1.01', 'Banco'), (:e, 20, 2, '2.01', "
                              "'Empréstimos')",
                              {Variant(empresa)});
            con.ExecuteDirect(
                "INSERT INTO ACORDOEMPRESTIMO (CODIGOEMPRESA, CODIGOESTAB, CODIGOACORDO, ORIGEM, NOMEBANCO, "
                "NUMEROCONTRATO, VALORCONTRATO, DATACONTRATO, MODALIDADE, OPCAOAMORTIZACAO, PARCELAS, "
                "DATAVENCIMENTO, PERIODPARCOPENFINANCE, PERCENTUALJUROS, VALORENCARGOS, TIPOIOF, TIPOSEGURO) "
                "VALUES (:e, 1, 1, 0, 'BANCO A', 'C-1', 1000, '2024-02-10', 1, 1, 2, '2024-03-10', 4, 1, 0, "
                "1, 1)",
                {Variant(empresa)});
            // Installment 1 provisioned, paid and booked; installment 2 provisioned and open.
            con.ExecuteDirect(
                "INSERT INTO PARCELAACORDOEMPRESTIMO (CODIGOEMPRESA, CODIGOESTAB, CODIGOACORDO, "
                "CODIGORENEGOCIACAO, TIPOPARCELA, NUMEROPARCELA, VENCIMENTO, VALORPARCELA, "
                "SITUACAO, PROVISAO, LCTOCONTABIL, RENEGOCIACAO, DATAPROVCURTO) VALUES (:e, 1, 1, "
                "0, 1, 1, '2024-03-10', 507.51, 2, 1, 1, 0, '2024-02-29'), (:e, 1, 1, 0, 1, 2, "
                "'2024-04-10', 507.51, 0, 1, 0, 0, '2024-03-31')",
                {Variant(empresa)});
        }
        for (const auto& l : kLinksRelacao) {
            fw::ExecutarSQLDireto(
                con,
                "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, "
                "CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB, TIPOLANCAMENTO, "
                "CODIGOORIGLCTOCTB, LCTOCONCILDEB, LCTOCONCILCRED) VALUES (:e, :k, 1, "
                "'2024-03-10', 20, 10, 507.51, 'LN', 'CE', '0', '0')",
                {Variant(l.empresa), Variant(l.chave)});
            fw::ExecutarSQLDireto(
                con,
                "INSERT INTO PAGTOPARCELAEMPRESTIMOCTB (CODIGOEMPRESA, CODIGOESTAB, "
                "CODIGOACORDO, TIPOPARCELA, NUMEROPARCELA, RENEGOCIACAO, CODIGORENEGOCIACAO, "
                "CHAVELCTOCTB, PROVISAO) VALUES (:e, 1, 1, 1, :n, 0, 0, :k, :p)",
                {Variant(l.empresa), Variant(l.numero), Variant(l.chave), Variant(l.provisao)});
        }
    }

    static LinkRelacao LinkDoCaso(CasoRelacao caso) {
        switch (caso) {
        case CasoRelacao::PagamentoQuitada:
            return kLinksRelacao[1];
        case CasoRelacao::ProvisaoQuitada:
            return kLinksRelacao[2];
        case CasoRelacao::ProvisaoAberta:
            return kLinksRelacao[3];
        case CasoRelacao::EmpresaSemAcesso:
            return kLinksRelacao[4];
        }
        return {};
    }

    void Selecionar(int empresa) {
        sessao.Selecao().SetParam("CodigoEmpresa", empresa);
        sessao.Selecao().SetParam("CodigoEstab", 1);
        sessao.GetGlobais().Gravar("gCodigoEmpresa", std::to_string(empresa));
        sessao.GetGlobais().Gravar("gCodigoEstab", "1");
    }

    // The refusal's text; empty when the road did its work.
    std::string Excluir(EstradaRelacao estrada, const LinkRelacao& link, bool semAcesso) {
        Selecionar(link.empresa);
        if (semAcesso) {
            sessao.GetUsuario().administrador = false;
            sessao.GetUsuario().empresas = std::set<std::int64_t>{1, 2};
        }
        try {
            switch (estrada) {
            case EstradaRelacao::Cadastro:
                return PeloCadastro(link);
            case EstradaRelacao::Web:
                return PelaWeb(link);
            case EstradaRelacao::TelaPagamentos:
                return PelaTelaPagamentos(link);
            }
        } catch (const fw::EnField& e) {
            return e.Campo() + ": " + e.what();
        } catch (const fw::ENError& e) {
            return e.what();
        }
        return {};
    }
    std::string PeloCadastro(const LinkRelacao& link) {
        auto dm = fw::CriarDMNovo("TVornDMPagtoParcelaEmprestimoCTB");
        auto& tela = dynamic_cast<fw::TnDMClientDataSet&>(*dm);
        tela.Abrir();
        // A company the user may not see gives no rows to pick.
        if (!tela.CDS().Locate("CHAVELCTOCTB", {Variant(link.chave)})) return "sem a linha";
        dialogos_->Responder("TVornDMPagtoParcelaEmprestimoCTB.ConfirmarExclusao", 0);
        tela.CDS().Delete();
        tela.Salvar();
        return {};
    }
    std::string PelaWeb(const LinkRelacao& link) {
        fw::ExecutarSQLDireto(con,
                              "INSERT INTO USUARIODIREITO (CODIGOUSUARIO, NOMEDIREITO) SELECT CODIGOUSUARIO, "
                              "'actTVornDMPagtoParcelaEmprestimoCTB' FROM USUARIO WHERE NOMEUSUARIO = "
                              "'contador'");
        fw::teste::ClienteWeb cliente(servidor_.Porta());
        EXPECT_EQ(cliente.Login("contador", servidor_.SenhaContador()).status, 200);
        const auto selecao = cliente.Put("/api/selection", {{"empresa", link.empresa}, {"estab", 1}});
        if (selecao.status != 200) return "selection " + std::to_string(selecao.status);
        const nlohmann::json corpo{
            {"chave",
             {{"CODIGOEMPRESA", link.empresa},
              {"CODIGOESTAB", 1},
              {"CODIGOACORDO", 1},
              {"CODIGORENEGOCIACAO", 0},
              {"TIPOPARCELA", 1},
              {"NUMEROPARCELA", link.numero},
              {"CHAVELCTOCTB", link.chave}}},
            {"respostas", {{"TVornDMPagtoParcelaEmprestimoCTB.ConfirmarExclusao", 0}}}};
        const auto r =
            cliente.Enviar("DELETE", "/api/screens/TVornDMPagtoParcelaEmprestimoCTB/rows", corpo.dump());
        if (r.status == 200) return {};
        const auto campo = r.json.value("field", std::string());
        return (campo.empty() ? "" : campo + ": ") + r.json.value("message", r.corpo);
    }
    // The installment selected in the list and its entries of the link's kind deleted; a refusal is a
    // warning of the run.
    std::string PelaTelaPagamentos(const LinkRelacao& link) {
        auto dm = fw::CriarDMNovo("TVornDPGerarPagamentosEmprestimos");
        auto& p = dynamic_cast<TVornDPGerarPagamentosEmprestimos&>(*dm);
        p.Param("pDataIncio").SetValue("01/01/2024");
        p.Param("pDataFim").SetValue("31/12/2024");
        p.Executar();
        auto& grade = p.Grade();
        if (!grade.Locate("NUMEROPARCELA", {Variant(link.numero)})) return "sem a linha";
        grade.Edit();
        grade.FieldByName("GRAVAR").SetValue(Variant(1));
        grade.Post();
        p.ControleMensagem().Limpar();
        if (std::string(link.provisao) == "1")
            p.ExcluirLctoProvisao();
        else
            p.ExcluirLctoPagamento();
        const auto mensagens = p.ControleMensagem().ParaTexto();
        return mensagens.find(msgEmprestimo::OperacaoConcluida) != std::string::npos ? std::string()
                                                                                     : mensagens;
    }

    // What the database holds of the case's company and installment: the company's entries, the
    // installment's links and its marks.
    std::string Estado(const LinkRelacao& link) {
        const auto rs = fw::ExecutarSQL(
            con,
            "SELECT (SELECT COUNT(*) FROM PAGTOPARCELAEMPRESTIMOCTB R WHERE R.CODIGOEMPRESA = "
            "P.CODIGOEMPRESA "
            "AND R.NUMEROPARCELA = P.NUMEROPARCELA), P.LCTOCONTABIL, P.PROVISAO, P.DATAPROVCURTO, P.SITUACAO "
            "FROM PARCELAACORDOEMPRESTIMO P WHERE P.CODIGOEMPRESA = :e AND P.NUMEROPARCELA = :n",
            {Variant(link.empresa), Variant(link.numero)});
        const auto& l = rs->Linhas().at(0);
        return fmt::format("lctos {} vínculos {} LCTOCONTABIL {} PROVISAO {} DATAPROVCURTO {} SITUACAO {}",
                           Lctos(link.empresa), l[0].AsInt(), l[1].AsInt(), l[2].AsInt(),
                           l[3].IsNull() ? "null" : l[3].AsData().ToString(), l[4].AsInt());
    }
    int Lctos(int empresa) {
        return fw::ExecutarSQL(con, "SELECT COUNT(*) FROM LCTOCTB WHERE CODIGOEMPRESA = :e",
                               {Variant(empresa)})
            ->Valor(0, 0)
            .AsInt();
    }

    fw::teste::ServidorWebTeste servidor_;
    fw::Sessao sessao{servidor_.Banco().Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::DialogosRoteirizados* dialogos_ = nullptr;
};

TEST_F(RelacaoLctoEmprestimoTest, ExclusaoDoVinculoPassaPeloServicoEmTodasAsEstradas) {
    const auto recusaProvisao = fmt::format(fmt::runtime(msgEmprestimo::ParcelaComPagamentosProvisao),
                                            "Contrato: BANCO A-C-1", "Parcela: 1");
    struct Caso {
        CasoRelacao caso;
        // The refusal on each road, in EstradaRelacao order; empty: the entries go.
        std::vector<std::string> recusas;
        // What is left of the case's installment afterwards.
        const char* depois;
    };
    const std::string semAcesso = "sem acesso";
    const std::vector<Caso> casos{
        // Both payment entries go with their links, the provision stays.
        {CasoRelacao::PagamentoQuitada,
         {"", "", ""},
         "lctos 2 vínculos 1 LCTOCONTABIL 0 PROVISAO 1 DATAPROVCURTO 29/02/2024 SITUACAO 2"},
        {CasoRelacao::ProvisaoQuitada,
         {"NUMEROPARCELA: " + recusaProvisao, "NUMEROPARCELA: " + recusaProvisao, recusaProvisao},
         "lctos 4 vínculos 3 LCTOCONTABIL 1 PROVISAO 1 DATAPROVCURTO 29/02/2024 SITUACAO 2"},
        {CasoRelacao::ProvisaoAberta,
         {"", "", ""},
         "lctos 3 vínculos 0 LCTOCONTABIL 0 PROVISAO 0 DATAPROVCURTO null SITUACAO 0"},
        {CasoRelacao::EmpresaSemAcesso,
         {semAcesso, semAcesso, semAcesso},
         "lctos 1 vínculos 1 LCTOCONTABIL 1 PROVISAO 1 DATAPROVCURTO 29/02/2024 SITUACAO 2"},
    };
    for (const auto estrada :
         {EstradaRelacao::Cadastro, EstradaRelacao::Web, EstradaRelacao::TelaPagamentos}) {
        for (const auto& c : casos) {
            const auto link = LinkDoCaso(c.caso);
            SCOPED_TRACE(fmt::format("{}: entry {}", NomeEstradaRelacao(estrada), link.chave));
            Preparar();
            const bool semAcessoCaso = c.caso == CasoRelacao::EmpresaSemAcesso;
            const auto outraEmpresa = Lctos(semAcessoCaso ? 1 : 3);
            auto resultado = Excluir(estrada, link, semAcessoCaso);
            const auto& esperado = c.recusas[static_cast<std::size_t>(estrada)];
            if (esperado == semAcesso && !resultado.empty()) resultado = semAcesso;
            // The payment list tells its refusal among the run's messages.
            if (!esperado.empty() && resultado.find(esperado) != std::string::npos) resultado = esperado;
            EXPECT_EQ(resultado, esperado);
            sessao.GetUsuario().administrador = true;
            sessao.GetUsuario().empresas.reset();
            EXPECT_EQ(Estado(link), c.depois);
            // The other company's entries are never touched.
            EXPECT_EQ(Lctos(semAcessoCaso ? 1 : 3), outraEmpresa);
        }
    }
}

// Links are written by the entry posting only: the register neither inserts nor edits them.
TEST_F(RelacaoLctoEmprestimoTest, CadastroSomenteLeitura) {
    Preparar();
    Selecionar(1);
    auto dm = fw::CriarDMNovo("TVornDMPagtoParcelaEmprestimoCTB");
    auto& tela = dynamic_cast<fw::TnDMClientDataSet&>(*dm);
    tela.Abrir();
    EXPECT_EQ(tela.CDS().RecordCount(), 4);
    EXPECT_THROW(tela.CDS().Append(), fw::ENError);
    tela.CDS().First();
    EXPECT_THROW(tela.CDS().Edit(), fw::ENError);
    EXPECT_FALSE(tela.CDS().HouveAlteracoes());
}

} // namespace
} // namespace vorn
