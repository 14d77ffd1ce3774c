// Two sessions on one contract: a contract or renegotiation deleted while another session saves a
// renegotiation of it or a plan leaves nothing naming what is gone; a plan made before another session
// changed its contract is not saved. The first operation is held open in this
// session; the other session waits for it (and gives up after a short lock wait), then runs again once it is
// committed and sees what it did. SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "core/loans/MensagensEmprestimo.h"
#include "core/loans/tests/BaseEmprestimoTeste.h"
#include "framework/data/TnField.h"
#include "framework/db/ErroBanco.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>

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

// Changes row 1 of a register (the contract's or the renegotiation's) and saves it, as a user would.
void AlterarNoCadastro(fw::Sessao& s, const char* classe, const char* campoChave, const char* campo,
                       const fw::Variant& valor) {
    fw::PtrDM dono;
    auto& dm = AbrirNaSessao(s, dono, classe);
    auto& cds = dm.CDS();
    if (!cds.Locate(campoChave, {fw::Variant(1)})) throw fw::ENError("sem a linha");
    cds.Edit();
    cds.FieldByName(campo).SetValue(valor);
    cds.Post();
    dm.Salvar();
}

void ExcluirAcordo(fw::Sessao& s, fw::DialogosRoteirizados& d) {
    Excluir(s, d, "TVornDMAcordoEmprestimo", "CODIGOACORDO");
}

void ExcluirRenegociacao(fw::Sessao& s, fw::DialogosRoteirizados& d) {
    Excluir(s, d, "TVornDMRenegociacaoEmprestimo", "CODIGORENEGOCIACAO");
}

// Installment 1 of contract 1 paid off through the payment register, as "Baixa Parcela" proposes it.
void PagarNoCadastro(fw::Sessao& s, fw::DialogosRoteirizados&) {
    fw::PtrDM dono;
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
             {"VALORPAGO", fw::Variant(fw::Decimal::Parse("256.28"))},
             {"OBSERVACAO", fw::Variant(msgEmprestimo::BaixaDireta)}})
        fw::GravarAutomatico(cds.FieldByName(campo), valor);
    cds.Post();
    dm.Salvar();
}

void GravarPlanoDe(fw::Sessao& s, int renegociacao) {
    ServicoPlanoEmprestimo servico(s);
    const ChavePlanoEmprestimo chave{.empresa = 1, .estab = 1, .acordo = 1, .renegociacao = renegociacao};
    const auto origem = servico.DadosDoPlano(chave);
    servico.Gravar(chave, origem, GeradorParcelasEmprestimo::Gerar(origem));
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

    // How a case starts: the contract of 4 installments alone or with its plan stored, and renegotiation 1
    // (restarting the numbers or going on after them) without rows or with its plan stored.
    enum class Inicio { Acordo, AcordoComPlano, Renegociacao, RenegociacaoSemReinicio, RenegociacaoGravada };

    void Preparar(Inicio inicio) {
        Exec("DELETE FROM PARCELAACORDOEMPRESTIMO");
        Exec("DELETE FROM RENEGOCIACAOEMPRESTIMO");
        Exec("DELETE FROM ACORDOEMPRESTIMO");
        const teste::AcordoTeste a{.parcelas = 4};
        if (inicio == Inicio::Acordo) {
            InserirAcordo(a);
            return;
        }
        AcordoComPlano(a);
        if (inicio == Inicio::AcordoComPlano) return;
        Exec("INSERT INTO RENEGOCIACAOEMPRESTIMO (CODIGOEMPRESA, CODIGOESTAB, CODIGORENEGOCIACAO, "
             "CODIGOACORDO, DATARENEGOCIACAO, DATAVENCIMENTO, VALORRENEGOCIADO, PARCELAS, PERCENTUALJUROS, "
             "REINICIARPARCELAS) VALUES (1, 1, 1, 1, :d, :v, 600, 2, 1, :r)",
             {fw::Data(2026, 3, 1), fw::Data(2026, 4, 1), inicio == Inicio::Renegociacao ? "1" : "0"});
        if (inicio == Inicio::RenegociacaoGravada) GravarPlanoDe(sessao, 1);
    }

    // Saves in this session the grid made from `origem`; the refusal's text, or "aceito".
    std::string GravarGrade(const ChavePlanoEmprestimo& chave, const DadosPlanoEmprestimo& origem,
                            const std::vector<ParcelaEmprestimo>& grade) {
        try {
            ServicoPlanoEmprestimo(sessao).Gravar(chave, origem, grade);
        } catch (const fw::ENError& e) {
            return e.what();
        }
        return kAceitoCorrida;
    }

    int ParcelasDe(int renegociacao) {
        return Contar("SELECT COUNT(*) FROM PARCELAACORDOEMPRESTIMO WHERE CODIGORENEGOCIACAO = :r",
                      {renegociacao});
    }

    fw::Sessao outra{banco.Conectar()};
    fw::DialogosRoteirizados* dialogosOutra = nullptr;
};

// This session loads the plan (made from the contract's fields, or read as stored); the other session
// changes the contract or the renegotiation and commits; this session's save then finds the fields its grid
// was made from changed and writes nothing, unless the change is not one the plan is made from.
TEST_F(ConcorrenciaEmprestimoTest, AcordoAlteradoEntreGeracaoEGravacao) {
    const auto alterar = [](const char* classe, const char* campoChave, const char* campo,
                            fw::Variant valor) {
        return [=](fw::Sessao& s, fw::DialogosRoteirizados&) {
            AlterarNoCadastro(s, classe, campoChave, campo, valor);
        };
    };
    const auto acordo = [&](const char* campo, fw::Variant valor) {
        return alterar("TVornDMAcordoEmprestimo", "CODIGOACORDO", campo, std::move(valor));
    };
    const auto renegociacao = [&](const char* campo, fw::Variant valor) {
        return alterar("TVornDMRenegociacaoEmprestimo", "CODIGORENEGOCIACAO", campo, std::move(valor));
    };
    const auto pagar = [](int codigoRenegociacao, int numero) {
        return [=](fw::Sessao& s, fw::DialogosRoteirizados&) {
            s.GetConexao().ExecuteDirect("UPDATE PARCELAACORDOEMPRESTIMO SET SITUACAO = 2 WHERE "
                                         "CODIGORENEGOCIACAO = :r AND TIPOPARCELA = 1 AND NUMEROPARCELA = :n",
                                         {codigoRenegociacao, numero});
        };
    };
    const auto decimal = [](const char* texto) { return fw::Variant(fw::Decimal::Parse(texto)); };
    const std::string recusa = msgEmprestimo::AcordoAlteradoOutroUsuario;
    struct Caso {
        const char* nome;
        Inicio inicio;
        OperacaoCorrida alteracao;
        std::string resultado;
        int parcelasAcordo;
        int parcelasRenegociacao;
    };
    const std::vector<Caso> casos{
        {"taxa", Inicio::Acordo, acordo("PERCENTUALJUROS", decimal("2")), recusa, 0, 0},
        {"capital", Inicio::Acordo, acordo("VALORCONTRATO", decimal("900")), recusa, 0, 0},
        {"número de parcelas", Inicio::Acordo, acordo("PARCELAS", fw::Variant(6)), recusa, 0, 0},
        {"sistema de amortização", Inicio::Acordo, acordo("OPCAOAMORTIZACAO", fw::Variant(2)), recusa, 0, 0},
        {"primeiro vencimento", Inicio::Acordo, acordo("DATAVENCIMENTO", fw::Variant(fw::Data(2026, 3, 10))),
         recusa, 0, 0},
        {"encargos", Inicio::Acordo, acordo("VALORENCARGOS", decimal("25")), recusa, 0, 0},
        {"nome do banco", Inicio::Acordo, acordo("NOMEBANCO", fw::Variant("BANCO Z")), kAceitoCorrida, 5, 0},
        // The change drops the stored plan; the stored rows the grid holds are not written back.
        {"plano gravado, taxa", Inicio::AcordoComPlano, acordo("PERCENTUALJUROS", decimal("2")), recusa, 0,
         0},
        {"renegociação, valor", Inicio::Renegociacao, renegociacao("VALORRENEGOCIADO", decimal("700")),
         recusa, 5, 0},
        {"renegociação, taxa", Inicio::Renegociacao, renegociacao("PERCENTUALJUROS", decimal("3")), recusa, 5,
         0},
        // Its numbers go on after the paid installments: a payment meanwhile makes them stale.
        {"renegociação sem reinício, parcela paga", Inicio::RenegociacaoSemReinicio, pagar(0, 2), recusa, 5,
         0},
        // A stored plan's numbers are not written again: a payment does not hold its save.
        {"renegociação gravada, parcela paga", Inicio::RenegociacaoGravada, pagar(1, 5), kAceitoCorrida, 1,
         2},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        Preparar(c.inicio);
        const bool eRenegociacao = c.inicio != Inicio::Acordo && c.inicio != Inicio::AcordoComPlano;
        const ChavePlanoEmprestimo chave{
            .empresa = 1, .estab = 1, .acordo = 1, .renegociacao = eRenegociacao ? 1 : 0};
        ServicoPlanoEmprestimo servico(sessao);
        const auto origem = servico.DadosDoPlano(chave);
        const auto grade = servico.Carregar(chave, origem);
        ASSERT_FALSE(grade.empty());

        EXPECT_EQ(NaOutra(c.alteracao), kAceitoCorrida);
        EXPECT_EQ(GravarGrade(chave, origem, grade), c.resultado);
        EXPECT_EQ(ParcelasDe(0), c.parcelasAcordo);
        EXPECT_EQ(ParcelasDe(1), c.parcelasRenegociacao);
        // Loaded again, the plan is made from the new fields and saves.
        if (c.resultado == recusa) {
            const auto nova = servico.DadosDoPlano(chave);
            EXPECT_EQ(GravarGrade(chave, nova, servico.Carregar(chave, nova)), kAceitoCorrida);
            EXPECT_GT(ParcelasDe(chave.renegociacao), 0);
        }
    }
}

// On PostgreSQL the save really waits: the other session holds the contract changed in a transaction still
// open, this session's save waits for its lock, and once the other commits it reads the new fields and is
// refused. SQLite lets one writer at a time, so there the change is always committed before the save starts
// (the case above).
TEST_F(ConcorrenciaEmprestimoTest, GravacaoQueEsperouAAlteracaoDoAcordoRecusada) {
    if (!banco.EhPostgres()) GTEST_SKIP() << "SQLite serialises writers";
    Preparar(Inicio::Acordo);
    const ChavePlanoEmprestimo chave{.empresa = 1, .estab = 1, .acordo = 1};
    const auto origem = ServicoPlanoEmprestimo(sessao).DadosDoPlano(chave);
    const auto grade = GeradorParcelasEmprestimo::Gerar(origem);
    const auto pid = Contar("SELECT pg_backend_pid()");
    sessao.GetConexao().DefinirEsperaBloqueio(60000);

    std::optional<fw::Transacao> aberta;
    {
        fw::EscopoSessao escopoOutra{outra};
        aberta.emplace(outra.GetConexao());
        AlterarNoCadastro(outra, "TVornDMAcordoEmprestimo", "CODIGOACORDO", "PERCENTUALJUROS",
                          fw::Variant(fw::Decimal::Parse("2")));
    }
    std::atomic<bool> terminou{false};
    std::string resultado;
    std::thread gravar([&] {
        fw::EscopoSessao escopoGravar{sessao};
        try {
            resultado = GravarGrade(chave, origem, grade);
        } catch (const std::exception& e) {
            resultado = std::string("outro erro: ") + e.what();
        }
        terminou = true;
    });
    // Go on once the save waits for the contract's lock (or has ended, which the expectation then shows).
    auto observador = banco.Conectar();
    while (
        !terminou &&
        observador
                ->ExecuteQuery("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = :p AND wait_event_type = "
                               "'Lock'",
                               {pid})
                ->Valor(0, 0)
                .AsInt() == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(terminou);
    {
        fw::EscopoSessao escopoOutra{outra};
        aberta->Confirmar();
        aberta.reset();
    }
    gravar.join();
    EXPECT_EQ(resultado, msgEmprestimo::AcordoAlteradoOutroUsuario);
    EXPECT_EQ(ParcelasDe(0), 0);
    EXPECT_EQ(Consultar("SELECT PERCENTUALJUROS FROM ACORDOEMPRESTIMO")->Valor(0, 0).AsDecimal(),
              fw::Decimal::Parse("2"));
}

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
        // The renegotiation's save waits for a payment under way, then replaces the installments still open.
        {"parcela paga, plano da renegociação salvo", true, PagarNoCadastro, GravarPlanoRenegociacao,
         kAceitoCorrida, 1, 1},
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
    // The paid installment stayed beside the renegotiation's two new ones.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM PARCELAACORDOEMPRESTIMO WHERE CODIGORENEGOCIACAO = 0 AND "
                     "TIPOPARCELA = 1 AND SITUACAO = 2"),
              1);
    EXPECT_EQ(ParcelasDe(1), 2);
}

// On PostgreSQL a renegotiation's first save waits for a payment under way in another session (the payment
// holds the contract as the save does) and then reads the plan with it: numbering on after the paid
// installments, the grid made before the payment no longer fits and is refused instead of being stored.
TEST_F(ConcorrenciaEmprestimoTest, RenegociacaoEsperaOPagamentoEmCurso) {
    if (!banco.EhPostgres()) GTEST_SKIP() << "SQLite serialises writers";
    Preparar(Inicio::RenegociacaoSemReinicio);
    const ChavePlanoEmprestimo chave{.empresa = 1, .estab = 1, .acordo = 1, .renegociacao = 1};
    const auto origem = ServicoPlanoEmprestimo(sessao).DadosDoPlano(chave);
    const auto grade = GeradorParcelasEmprestimo::Gerar(origem);
    const auto pid = Contar("SELECT pg_backend_pid()");
    sessao.GetConexao().DefinirEsperaBloqueio(60000);

    std::optional<fw::Transacao> aberta;
    {
        fw::EscopoSessao escopoOutra{outra};
        aberta.emplace(outra.GetConexao());
        PagarNoCadastro(outra, *dialogosOutra);
    }
    std::atomic<bool> terminou{false};
    std::string resultado;
    std::thread gravar([&] {
        fw::EscopoSessao escopoGravar{sessao};
        try {
            resultado = GravarGrade(chave, origem, grade);
        } catch (const std::exception& e) {
            resultado = std::string("outro erro: ") + e.what();
        }
        terminou = true;
    });
    auto observador = banco.Conectar();
    while (
        !terminou &&
        observador
                ->ExecuteQuery("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = :p AND wait_event_type = "
                               "'Lock'",
                               {pid})
                ->Valor(0, 0)
                .AsInt() == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(terminou);
    {
        fw::EscopoSessao escopoOutra{outra};
        aberta->Confirmar();
        aberta.reset();
    }
    gravar.join();
    EXPECT_EQ(resultado, msgEmprestimo::AcordoAlteradoOutroUsuario);
    EXPECT_EQ(ParcelasDe(1), 0);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM PARCELAACORDOEMPRESTIMO WHERE CODIGORENEGOCIACAO = 0 AND "
                     "TIPOPARCELA = 1"),
              4);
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
