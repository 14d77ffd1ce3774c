/*
 * Checks the functions that tell whether the program runs as web, as batch or in the cloud. They
 * take no argument and answer from the session that EscopoSessao has made current, so without one
 * they throw ENError.
 */
#include "framework/session/tests/ApoioSessao.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace fw {
namespace {

// Keeps the name beside the function so that a failure inside a loop tells which one gave the
// wrong answer.
struct Funcao {
    std::string nome;
    std::function<bool()> f;
};

// These names must agree in every mode, so one expected value per case serves the whole list.
const std::vector<Funcao>& FuncoesWeb() {
    static const std::vector<Funcao> f = {
        {"EhHttpExe", EhHttpExe},
        {"EhHttp", EhHttp},
        {"EhWeb", EhWeb},
        {"EhWebExe", EhWebExe},
        {"EhWebOrWebExe", EhWebOrWebExe},
        {"EhExecutavelnWeb", EhExecutavelnWeb},
    };
    return f;
}

const std::vector<Funcao>& FuncoesLote() {
    static const std::vector<Funcao> f = {{"EhExecutorJobs", EhExecutorJobs},
                                          {"EhExecutorJobsOrBat", EhExecutorJobsOrBat}};
    return f;
}

TEST(ModosTest, FuncoesRespondemPelaSessaoAtual) {
    struct Caso {
        ModoExecucao modo;
        bool cloud;
        bool web, lote, nuvem, loteOuNuvem;
    };
    // Covers the three modes with and without cloud. The cloud flag is independent of the mode: a
    // desktop session in the cloud is neither web nor batch, yet EhExecutorJobsOrCloud is true for
    // it.
    const Caso casos[] = {
        {ModoExecucao::Desktop, false, false, false, false, false},
        {ModoExecucao::Desktop, true, false, false, true, true},
        {ModoExecucao::Web, false, true, false, false, false},
        {ModoExecucao::Web, true, true, false, true, true},
        {ModoExecucao::Lote, false, false, true, false, true},
        {ModoExecucao::Lote, true, false, true, true, true},
    };
    for (const auto& c : casos) {
        auto s = teste::NovaSessao(c.modo);
        s->SetCloud(c.cloud);
        EscopoSessao escopo(*s);
        const std::string caso =
            "modo " + std::to_string(static_cast<int>(c.modo)) + " cloud " + std::to_string(c.cloud);
        for (const auto& f : FuncoesWeb())
            EXPECT_EQ(f.f(), c.web) << f.nome << " " << caso;
        for (const auto& f : FuncoesLote())
            EXPECT_EQ(f.f(), c.lote) << f.nome << " " << caso;
        EXPECT_EQ(EhCloud(), c.nuvem) << caso;
        EXPECT_EQ(EhExecutorJobsOrCloud(), c.loteOuNuvem) << caso;
    }
}

TEST(ModosTest, SemSessaoAsFuncoesFalham) {
    std::vector<Funcao> todas = FuncoesWeb();
    // FuncoesLote returns the same static vector on both calls, so the two iterators belong to one
    // container.
    todas.insert(todas.end(), FuncoesLote().begin(), FuncoesLote().end());
    todas.push_back({"EhCloud", EhCloud});
    todas.push_back({"EhExecutorJobsOrCloud", EhExecutorJobsOrCloud});
    for (const auto& f : todas)
        EXPECT_THROW(f.f(), ENError) << f.nome;
    EXPECT_THROW(ExternalVar("X"), ENError);
    EXPECT_THROW(SetExternalVar("X", "1"), ENError);
    EXPECT_THROW(PegarDireito("X"), ENError);
}

} // namespace
} // namespace fw
