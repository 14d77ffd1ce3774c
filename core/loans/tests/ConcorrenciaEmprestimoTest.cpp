// Two sessions on one contract: a contract or renegotiation deleted while another session saves a
// renegotiation of it or a plan leaves nothing naming what is gone. The first operation is held open in this
// session; the other session waits for it (and gives up after a short lock wait), then runs again once it is
// committed and sees what it did. SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "core/loans/MensagensEmprestimo.h"
#include "core/loans/tests/BaseEmprestimoTeste.h"
#include "framework/data/TnField.h"
#include "framework/db/ErroBanco.h"

#include <functional>

namespace vorn {
namespace {

constexpr const char* kAceitoCorrida = "aceito";
constexpr const char* kEsperouCorrida = "esperou e desistiu";

using OperacaoCorrida = std::function<void(fw::Sessao&, fw::DialogosRoteirizados&)>;

fw::TnDMClientDataSet& AbrirNaSessao(fw::Sessao& s, fw::PtrDM& dono, const char* classe) {
    dono = s.Servico<fw::Instancias>().CriarDMNovo(classe);
    auto& dm = dynamic_cast<fw::TnDMClientDataSet&>(*dono);
    dm.Abrir();
    return dm;
}

void SalvarRenegociacao(fw::Sessao& s, fw::DialogosRoteirizados&) {
    fw::PtrDM dono;
    auto& dm = AbrirNaSessao(s, dono, "TVornDMRenegociacaoEmprestimo");
    auto& cds = dm.CDS();
    cds.Append();
    for (const auto& [campo, valor] : std::vector<std::pair<const char*, fw::Variant>>{
             {"CODIGOEMPRESA", fw::Variant(1)},
             {"CODIGOESTAB", fw::Variant(1)},
             {"CODIGORENEGOCIACAO", fw::Variant(1)},
             {"CODIGOACORDO", fw::Variant(1)},
             {"DATARENEGOCIACAO", fw::Variant(fw::Data(2026, 3, 1))},
             {"DATAVENCIMENTO", fw::Variant(fw::Data(2026, 4, 1))},
             {"VALORRENEGOCIADO", fw::Variant(fw::Decimal::Parse("600"))},
             {"PARCELAS", fw::Variant(2)},
             {"PERCENTUALJUROS", fw::Variant(fw::Decimal::Parse("1"))},
             {"REINICIARPARCELAS", fw::Variant("1")}})
        cds.FieldByName(campo).SetValue(valor);
    cds.Post();
    dm.Salvar();
}

void Excluir(fw::Sessao& s, fw::DialogosRoteirizados& dialogos, const char* classe, const char* campo) {
    fw::PtrDM dono;
    auto& dm = AbrirNaSessao(s, dono, classe);
    if (!dm.CDS().Locate(campo, {fw::Variant(1)})) throw fw::ENError("sem a linha");
    dialogos.Responder(dm.NomeClasse() + ".ConfirmarExclusao", 0);
    dm.CDS().Delete();
    dm.Salvar();
}

void ExcluirAcordo(fw::Sessao& s, fw::DialogosRoteirizados& d) {
    Excluir(s, d, "TVornDMAcordoEmprestimo", "CODIGOACORDO");
}

void ExcluirRenegociacao(fw::Sessao& s, fw::DialogosRoteirizados& d) {
    Excluir(s, d, "TVornDMRenegociacaoEmprestimo", "CODIGORENEGOCIACAO");
}

void GravarPlanoDe(fw::Sessao& s, int renegociacao) {
    ServicoPlanoEmprestimo servico(s);
    const ChavePlanoEmprestimo chave{.empresa = 1, .estab = 1, .acordo = 1, .renegociacao = renegociacao};
    servico.Gravar(chave, servico.GerarParcelas(chave));
}

void GravarPlano(fw::Sessao& s, fw::DialogosRoteirizados&) {
    GravarPlanoDe(s, 0);
}

void GravarPlanoRenegociacao(fw::Sessao& s, fw::DialogosRoteirizados&) {
    GravarPlanoDe(s, 1);
}

class ConcorrenciaEmprestimoTest : public teste::BaseEmprestimoTeste {
protected:
    ConcorrenciaEmprestimoTest() {
        auto d = std::make_unique<fw::DialogosRoteirizados>();
        dialogosOutra = d.get();
        outra.SetDialogos(std::move(d));
        outra.GetUsuario().administrador = true;
        outra.Selecao().SetParam("CodigoEmpresa", 1);
        outra.Selecao().SetParam("CodigoEstab", 1);
        outra.GetGlobais().Gravar("gCodigoEmpresa", "1");
        outra.GetGlobais().Gravar("gCodigoEstab", "1");
        // A short wait: the other session only has to show it is held.
        outra.GetConexao().DefinirEsperaBloqueio(100);
    }

    std::string NaOutra(const OperacaoCorrida& operacao) {
        fw::EscopoSessao escopoOutra{outra};
        try {
            operacao(outra, *dialogosOutra);
        } catch (const fw::EBancoDados& e) {
            return e.Tipo() == fw::TipoErroBanco::Bloqueio ? kEsperouCorrida : "outro erro do banco";
        } catch (const fw::ENError& e) {
            return e.what();
        }
        return kAceitoCorrida;
    }

    int Orfas() {
        return Contar("SELECT COUNT(*) FROM RENEGOCIACAOEMPRESTIMO R WHERE NOT EXISTS (SELECT 1 FROM "
                      "ACORDOEMPRESTIMO A WHERE A.CODIGOEMPRESA = R.CODIGOEMPRESA AND A.CODIGOESTAB = "
                      "R.CODIGOESTAB AND A.CODIGOACORDO = R.CODIGOACORDO)") +
               Contar("SELECT COUNT(*) FROM PARCELAACORDOEMPRESTIMO P WHERE NOT EXISTS (SELECT 1 FROM "
                      "ACORDOEMPRESTIMO A WHERE A.CODIGOEMPRESA = P.CODIGOEMPRESA AND A.CODIGOESTAB = "
                      "P.CODIGOESTAB AND A.CODIGOACORDO = P.CODIGOACORDO)") +
               Contar("SELECT COUNT(*) FROM PARCELAACORDOEMPRESTIMO P WHERE P.CODIGORENEGOCIACAO <> 0 AND "
                      "NOT EXISTS (SELECT 1 FROM RENEGOCIACAOEMPRESTIMO R WHERE R.CODIGOEMPRESA = "
                      "P.CODIGOEMPRESA AND R.CODIGOESTAB = P.CODIGOESTAB AND R.CODIGOACORDO = P.CODIGOACORDO "
                      "AND R.CODIGORENEGOCIACAO = P.CODIGORENEGOCIACAO)");
    }

    fw::Sessao outra{banco.Conectar()};
    fw::DialogosRoteirizados* dialogosOutra = nullptr;
};

TEST_F(ConcorrenciaEmprestimoTest, ExclusaoDuranteGravacaoNaoDeixaOrfas) {
    struct Caso {
        const char* nome;
        bool comRenegociacao;
        OperacaoCorrida primeira;
        OperacaoCorrida segunda;
        std::string depois;
        int acordos;
        int renegociacoes;
    };
    const std::vector<Caso> casos{
        {"renegociação salva, acordo excluído", false, SalvarRenegociacao, ExcluirAcordo,
         msgEmprestimo::AcordoComRenegociacaoExcluir, 1, 1},
        {"acordo excluído, renegociação salva", false, ExcluirAcordo, SalvarRenegociacao,
         msgEmprestimo::AcordoNaoEncontrado, 0, 0},
        {"plano salvo, acordo excluído", false, GravarPlano, ExcluirAcordo, kAceitoCorrida, 0, 0},
        {"acordo excluído, plano salvo", false, ExcluirAcordo, GravarPlano,
         msgEmprestimo::AcordoNaoEncontrado, 0, 0},
        {"plano da renegociação salvo, renegociação excluída", true, GravarPlanoRenegociacao,
         ExcluirRenegociacao, kAceitoCorrida, 1, 0},
        {"renegociação excluída, plano da renegociação salvo", true, ExcluirRenegociacao,
         GravarPlanoRenegociacao, msgEmprestimo::RenegociacaoNaoEncontrada, 1, 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        Exec("DELETE FROM PARCELAACORDOEMPRESTIMO");
        Exec("DELETE FROM RENEGOCIACAOEMPRESTIMO");
        Exec("DELETE FROM ACORDOEMPRESTIMO");
        const teste::AcordoTeste a{.parcelas = 4};
        if (c.comRenegociacao) {
            AcordoComPlano(a);
            Exec("INSERT INTO RENEGOCIACAOEMPRESTIMO (CODIGOEMPRESA, CODIGOESTAB, CODIGORENEGOCIACAO, "
                 "CODIGOACORDO, DATARENEGOCIACAO, DATAVENCIMENTO, VALORRENEGOCIADO, PARCELAS, "
                 "PERCENTUALJUROS, "
                 "REINICIARPARCELAS) VALUES (1, 1, 1, 1, :d, :v, 600, 2, 1, '1')",
                 {fw::Data(2026, 3, 1), fw::Data(2026, 4, 1)});
        } else {
            InserirAcordo(a);
        }
        {
            fw::Transacao aberta(con);
            c.primeira(sessao, *dialogos);
            EXPECT_EQ(NaOutra(c.segunda), kEsperouCorrida);
            aberta.Confirmar();
        }
        EXPECT_EQ(NaOutra(c.segunda), c.depois);
        EXPECT_EQ(Contar("SELECT COUNT(*) FROM ACORDOEMPRESTIMO"), c.acordos);
        EXPECT_EQ(Contar("SELECT COUNT(*) FROM RENEGOCIACAOEMPRESTIMO"), c.renegociacoes);
        EXPECT_EQ(Orfas(), 0);
    }
}

// Two sessions pay the same installment through the payment register: the one that saves second had posted
// its row before the first saved, and its save reads the installment again under a lock and is refused.
TEST_F(ConcorrenciaEmprestimoTest, PagamentoDaMesmaParcelaEmDuasSessoes) {
    AcordoComPlano({});
    MarcarParcela({}, 1, "PROVISAO", 1);
    const auto lancar = [](fw::Sessao& s, fw::PtrDM& dono) -> fw::TnDMClientDataSet& {
        auto& dm = AbrirNaSessao(s, dono, "TVornDMPagamentoParcelaEmprestimo");
        auto& cds = dm.CDS();
        cds.Append();
        for (const auto& [campo, valor] : std::vector<std::pair<const char*, fw::Variant>>{
                 {"CODIGOEMPRESA", fw::Variant(1)},
                 {"CODIGOESTAB", fw::Variant(1)},
                 {"CODIGOACORDO", fw::Variant(1)},
                 {"TIPOPARCELA", fw::Variant(1)},
                 {"NUMEROPARCELA", fw::Variant(1)},
                 {"DATAPGTO", fw::Variant(fw::Data(2026, 2, 10))},
                 {"VALORPAGO", fw::Variant(fw::Decimal::Parse("340.02"))}})
            // The installment's key is proposed by the payment list, read-only for the user.
            fw::GravarAutomatico(cds.FieldByName(campo), valor);
        cds.Post();
        return dm;
    };
    fw::PtrDM donoOutra;
    fw::TnDMClientDataSet* naOutra = nullptr;
    {
        fw::EscopoSessao escopoOutra{outra};
        naOutra = &lancar(outra, donoOutra);
    }
    fw::PtrDM dono;
    lancar(sessao, dono).Salvar();
    std::string resultado = kAceitoCorrida;
    {
        fw::EscopoSessao escopoOutra{outra};
        try {
            naOutra->Salvar();
        } catch (const fw::ENError& e) {
            resultado = e.what();
        }
    }
    EXPECT_EQ(resultado, msgEmprestimo::ParcelaJaQuitada);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM PAGAMENTOPARCELAEMPRESTIMO"), 1);
    EXPECT_EQ(
        Contar("SELECT SITUACAO FROM PARCELAACORDOEMPRESTIMO WHERE TIPOPARCELA = 1 AND NUMEROPARCELA = 1"),
        2);
}

} // namespace
} // namespace vorn
