/*
 * Checks what a session holds, namely its connection, services, progress factory and dialogs, and
 * how EscopoSessao makes a session current for one thread. Services are created on first request
 * and end with the session. The service structs log their creation and end in one shared list,
 * which tests clear before comparing. Sessions live in inner blocks where the log of their end is
 * inspected afterwards.
 */
#include "framework/db/RowSet.h"
#include "framework/messages/ProgressoLinhas.h"
#include "framework/session/tests/ApoioSessao.h"

#include <gtest/gtest.h>

#include <latch>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fw {
namespace {

using teste::NovaSessao;

// One list for the whole program, so entries from earlier tests stay in it until a test clears it.
std::vector<std::string>& Eventos() {
    static std::vector<std::string> eventos;
    return eventos;
}

struct ServicoA {
    explicit ServicoA(Sessao& s) : sessao(s) { Eventos().push_back("cria A"); }
    ~ServicoA() {
        // The connection outlives the services.
        auto rs = sessao.GetConexao().ExecuteQuery("SELECT 1 AS UM");
        Eventos().push_back("fim A " + rs->Valor(0, 0).AsString());
    }
    Sessao& sessao;
    // A mark set by the tests: it tells one instance from another and shows B, while ending, that
    // A still holds its data.
    int valor = 0;
};

// Takes A in its constructor, so A is created first and must end last.
struct ServicoB {
    // Asks the session for A while B is still being built, so Servico has to cope with a call from
    // inside itself.
    explicit ServicoB(Sessao& s) : a(s.Servico<ServicoA>()) { Eventos().push_back("cria B"); }
    ~ServicoB() { Eventos().push_back("fim B vê A=" + std::to_string(a.valor)); }
    // Refers to the instance held by the session; B does not own it, which is why A has to end
    // after B.
    ServicoA& a;
};

struct ServicoC {
    explicit ServicoC(Sessao&) { Eventos().push_back("cria C"); }
    ~ServicoC() { Eventos().push_back("fim C"); }
};

TEST(SessaoTest, ServicoUmaInstanciaPorTipoEPorSessao) {
    auto s1 = NovaSessao();
    auto s2 = NovaSessao();
    auto& a1 = s1->Servico<ServicoA>();
    a1.valor = 7;
    EXPECT_EQ(&s1->Servico<ServicoA>(), &a1);
    EXPECT_EQ(&a1.sessao, s1.get());
    auto& a2 = s2->Servico<ServicoA>();
    // Both sessions are alive here, so different addresses do mean different instances.
    EXPECT_NE(&a2, &a1);
    EXPECT_EQ(&a2.sessao, s2.get());
    EXPECT_EQ(a2.valor, 0);
    EXPECT_EQ(&s1->Servico<ServicoB>().a, &a1);
}

TEST(SessaoTest, ServicosTerminamNaOrdemInversaDaCriacao) {
    Eventos().clear();
    {
        auto s = NovaSessao();
        s->Servico<ServicoC>();
        s->Servico<ServicoB>().a.valor = 3; // creates A inside B's constructor
        // A exists since the line above, so this request adds nothing to the log.
        s->Servico<ServicoA>();
        EXPECT_EQ(Eventos(), (std::vector<std::string>{"cria C", "cria A", "cria B"}));
        // Cleared just before the session ends, so that only the endings are left to compare.
        Eventos().clear();
    }
    // Creation was C, A, B, since A finished inside the constructor of B; the reverse is B, A, C.
    // The 1 after A is the result of its last query.
    EXPECT_EQ(Eventos(), (std::vector<std::string>{"fim B vê A=3", "fim A 1", "fim C"}));
}

// Each number makes a distinct type and therefore a service of its own, without writing six
// structs.
template <int N> struct ServicoNumerado {
    explicit ServicoNumerado(Sessao&) {}
    int numero = N;
};

// Takes A and, when it ends, asks for A again: it finds the one still alive.
struct ServicoD {
    explicit ServicoD(Sessao& s) : sessao(s), a(&s.Servico<ServicoA>()) {}
    ~ServicoD() {
        // Runs while the session is being destroyed, so Servico must still find services that have
        // not ended yet instead of creating new ones.
        Eventos().push_back(&sessao.Servico<ServicoA>() == a ? "fim D, o mesmo A" : "fim D, outro A");
    }
    Sessao& sessao;
    ServicoA* a;
};

// More kinds than the session keeps at hand, asked for in turns, are each always their one instance; a
// service ending reaches the ones created before it.
TEST(SessaoTest, ServicosPedidosEmTurnosSaoSempreOsMesmos) {
    Eventos().clear();
    {
        auto s = NovaSessao();
        // Plain addresses, because the six services have different types.
        const std::vector<const void*> primeiros{
            &s->Servico<ServicoNumerado<0>>(), &s->Servico<ServicoNumerado<1>>(),
            &s->Servico<ServicoNumerado<2>>(), &s->Servico<ServicoNumerado<3>>(),
            &s->Servico<ServicoNumerado<4>>(), &s->Servico<ServicoNumerado<5>>()};
        // The order 5, 0, 3, 1, 4, 2 does not ask for the same type twice in a row, even from one
        // turn to the next, so remembering just the last service would not be enough.
        for (int volta = 0; volta < 3; ++volta) {
            EXPECT_EQ(&s->Servico<ServicoNumerado<5>>(), primeiros[5]);
            EXPECT_EQ(&s->Servico<ServicoNumerado<0>>(), primeiros[0]);
            EXPECT_EQ(&s->Servico<ServicoNumerado<3>>(), primeiros[3]);
            EXPECT_EQ(&s->Servico<ServicoNumerado<1>>(), primeiros[1]);
            EXPECT_EQ(&s->Servico<ServicoNumerado<4>>(), primeiros[4]);
            EXPECT_EQ(&s->Servico<ServicoNumerado<2>>(), primeiros[2]);
        }
        EXPECT_EQ(s->Servico<ServicoNumerado<4>>().numero, 4);
        s->Servico<ServicoD>();
        Eventos().clear();
    }
    // D was created last, so it ends first and still reaches A. The numbered services log nothing.
    EXPECT_EQ(Eventos(), (std::vector<std::string>{"fim D, o mesmo A", "fim A 1"}));
}

TEST(SessaoTest, ConexaoDialogosEProgresso) {
    EXPECT_THROW(Sessao(nullptr), ENError);

    auto s = NovaSessao();
    EXPECT_EQ(&s->SQL().GetConexao(), &s->GetConexao());
    // The text goes where a table name would, so a subquery with an alias can be counted as well:
    // one row here.
    EXPECT_EQ(s->SQL().PegarQtdRegistro("(SELECT 1 AS X) T"), 1);

    auto progresso = s->CriarProgresso();
    progresso->Iniciar(10, "Processando");
    progresso->Avancar(4);
    auto* memoria = dynamic_cast<ProgressoMemoria*>(progresso.get());
    ASSERT_NE(memoria, nullptr);
    EXPECT_EQ(memoria->Posicao(), 4);
}

TEST(SessaoTest, FabricaDeProgressoDefineOTipoDaSessao) {
    auto s = NovaSessao();
    std::ostringstream saida;
    s->SetFabricaProgresso([&saida] { return std::make_unique<ProgressoLinhas>(saida); });
    auto progresso = s->CriarProgresso();
    progresso->Iniciar(0, "Exportando");
    EXPECT_EQ(saida.str(), "Exportando\n");

    // Keeps the working factory so that it can be put back after the failing ones.
    const auto anterior = s->GetFabricaProgresso();
    // A factory that yields null is accepted here and fails only when a progress is requested,
    // whereas an empty function is refused as soon as it is set.
    s->SetFabricaProgresso([] { return std::unique_ptr<IProgresso>(); });
    EXPECT_THROW(s->CriarProgresso(), ENError);
    EXPECT_THROW(s->SetFabricaProgresso({}), ENError);
    s->SetFabricaProgresso(anterior);
    EXPECT_NE(dynamic_cast<ProgressoLinhas*>(s->CriarProgresso().get()), nullptr);
}

TEST(SessaoTest, TrocarDialogosDevolveOsAnterioresSemFixarOsDoModo) {
    auto s = NovaSessao();
    auto* padrao = &s->Dialogos();
    auto motor = std::make_unique<DialogosMotor>();
    // Taken before the move, as motor is null afterwards.
    auto* ptr = motor.get();
    auto anteriores = s->TrocarDialogos(std::move(motor));
    EXPECT_EQ(anteriores.get(), padrao);
    EXPECT_EQ(&s->Dialogos(), ptr);
    // Gives the first dialogs back. The returned owner is a temporary that destroys the engine
    // dialogs at the end of this statement, so ptr must not be followed after it.
    EXPECT_EQ(s->TrocarDialogos(std::move(anteriores)).get(), ptr);
    EXPECT_EQ(&s->Dialogos(), padrao);
    EXPECT_THROW(s->TrocarDialogos(nullptr), ENError);

    // The mode still chooses the dialogs afterwards.
    s->SetModo(ModoExecucao::Web);
    EXPECT_NE(dynamic_cast<DialogosMotor*>(&s->Dialogos()), nullptr);
}

TEST(SessaoTest, DialogosPadraoSeguemOModo) {
    auto s = NovaSessao();
    EXPECT_NE(dynamic_cast<DialogosRoteirizados*>(&s->Dialogos()), nullptr);
    s->SetModo(ModoExecucao::Lote);
    EXPECT_NE(dynamic_cast<DialogosLote*>(&s->Dialogos()), nullptr);
    s->SetModo(ModoExecucao::Web);
    EXPECT_NE(dynamic_cast<DialogosMotor*>(&s->Dialogos()), nullptr);
    // The temporary session lives until the end of the full expression, long enough for the cast.
    EXPECT_NE(dynamic_cast<DialogosLote*>(&NovaSessao(ModoExecucao::Lote)->Dialogos()), nullptr);

    // Dialogs set by the caller stay when the mode changes.
    auto proprios = std::make_unique<DialogosRoteirizados>();
    auto* ptr = proprios.get();
    s->SetDialogos(std::move(proprios));
    s->SetModo(ModoExecucao::Lote);
    // SetDialogos fixes the choice: the mode is now batch, but the dialogs are still the caller's.
    // TrocarDialogos does not have this effect.
    EXPECT_EQ(&s->Dialogos(), ptr);
    EXPECT_THROW(s->SetDialogos(nullptr), ENError);
}

TEST(EscopoSessaoTest, AninhaERestauraAAnterior) {
    // Written out by hand because the message is compared too, and EXPECT_THROW checks only the
    // type.
    try {
        SessaoAtual();
        FAIL() << "sem sessão deveria falhar";
    } catch (const ENError& e) {
        EXPECT_STREQ(e.what(), "Nenhuma sessão ativa");
    }
    auto externa = NovaSessao();
    auto interna = NovaSessao();
    {
        EscopoSessao e1(*externa);
        EXPECT_EQ(&SessaoAtual(), externa.get());
        {
            EscopoSessao e2(*interna);
            EXPECT_EQ(&SessaoAtual(), interna.get());
        }
        // Closing the inner scope brings back the outer session, not an empty state.
        EXPECT_EQ(&SessaoAtual(), externa.get());
    }
    EXPECT_THROW(SessaoAtual(), ENError);
}

TEST(EscopoSessaoTest, CadaThreadVeASuaSessao) {
    auto principal = NovaSessao();
    auto s1 = NovaSessao();
    auto s2 = NovaSessao();
    EscopoSessao escopoPrincipal(*principal);
    // Holds each thread until both scopes are open; if the current session were shared, at least
    // one thread would then see the wrong one.
    std::latch ambasAtivas(2);
    struct Visto {
        bool semSessaoAoIniciar = false;
        Sessao* sessao = nullptr;
    } vistos[2];
    // Each thread writes to its own Visto, and the test reads them only after both joins, so no
    // lock is needed.
    auto trabalho = [&](Sessao& s, Visto& visto) {
        try {
            SessaoAtual();
        } catch (const ENError&) {
            visto.semSessaoAoIniciar = true;
        }
        EscopoSessao escopo(s);
        ambasAtivas.arrive_and_wait(); // both scopes are open at the same time
        visto.sessao = &SessaoAtual();
    };
    // std::thread copies its arguments, so std::ref is needed to hand over the session and the
    // result slot themselves.
    std::thread t1(trabalho, std::ref(*s1), std::ref(vistos[0]));
    std::thread t2(trabalho, std::ref(*s2), std::ref(vistos[1]));
    t1.join();
    t2.join();
    EXPECT_TRUE(vistos[0].semSessaoAoIniciar);
    EXPECT_TRUE(vistos[1].semSessaoAoIniciar);
    EXPECT_EQ(vistos[0].sessao, s1.get());
    EXPECT_EQ(vistos[1].sessao, s2.get());
    EXPECT_EQ(&SessaoAtual(), principal.get());
}

} // namespace
} // namespace fw
