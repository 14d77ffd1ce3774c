#include "framework/session/TnDMDireitoUsuario.h"
#include "framework/base/Texto.h"
#include "framework/session/tests/ApoioSessao.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fw {
namespace {

TEST(TnDMDireitoUsuarioTest, TabelaDeDireitos) {
    struct Caso {
        bool administrador, isento, controla, concedido;
        int esperado;
    };
    const Caso casos[] = {
        {false, false, false, false, 56}, // the installation controls no rights
        {false, false, true, false, 0},   {false, false, true, true, 56},
        {true, false, true, false, 56},   {false, true, true, false, 56},
    };
    for (const auto& c : casos) {
        Usuario u;
        u.administrador = c.administrador;
        u.isento = c.isento;
        TnDMDireitoUsuario d(u);
        d.SetControlaDireitos(c.controla);
        if (c.concedido) d.Conceder("LancarContabil");
        EXPECT_EQ(d.PegarDireito("lancarcontabil"), c.esperado)
            << c.administrador << c.isento << c.controla << c.concedido;
    }
}

TEST(TnDMDireitoUsuarioTest, DesconhecidoERevogado) {
    Usuario u;
    TnDMDireitoUsuario d(u);
    d.SetControlaDireitos(true);
    EXPECT_EQ(d.PegarDireito("DireitoQueNinguemDeclarou"), 0);
    d.Conceder("ExcluirLote");
    EXPECT_EQ(d.PegarDireito("EXCLUIRLOTE"), 56);
    d.Revogar("excluirlote");
    EXPECT_EQ(d.PegarDireito("ExcluirLote"), 0);
    // The user is read at each question.
    u.administrador = true;
    EXPECT_EQ(d.PegarDireito("ExcluirLote"), 56);
}

// Many names of a long common prefix, told apart by case, digits, "_" (between the upper- and lower-case
// letters) and a byte above ASCII: each is found in any case, and no other is.
TEST(TnDMDireitoUsuarioTest, NomesDeUmPrefixoComumSemCaixa) {
    Usuario u;
    TnDMDireitoUsuario d(u);
    d.SetControlaDireitos(true);
    std::vector<std::string> concedidos;
    for (int i = 0; i < 200; ++i)
        concedidos.push_back("actTVornDPBenchAreaTrabalho" + std::to_string(i * 2));
    for (const char* nome : {"actX_Y", "actXaY", "actX\xC3\x81", "actx["})
        concedidos.emplace_back(nome);
    for (const auto& nome : concedidos)
        d.Conceder(nome);
    for (const auto& nome : concedidos) {
        EXPECT_EQ(d.PegarDireito(MaiusculaASCII(nome)), 56) << nome;
        EXPECT_EQ(d.PegarDireito(MinusculaASCII(nome)), 56) << nome;
    }
    for (const char* negado : {"actTVornDPBenchAreaTrabalho1", "actTVornDPBenchAreaTrabalho399", "actX_Z",
                               "actXbY", "actX\xC3\xA1", "actx{", "actTVornDPBenchAreaTrabalh"})
        EXPECT_EQ(d.PegarDireito(negado), 0) << negado;
}

TEST(TnDMDireitoUsuarioTest, RegistroDeDireitosDeclarados) {
    TnDMDireitoUsuario::RegistrarDireito("TesteSessao_Contabil", "Contábil");
    TnDMDireitoUsuario::RegistrarDireito("TesteSessao_Lancar", "Lançar", "TesteSessao_Contabil");
    auto d = TnDMDireitoUsuario::AcharDireito("TESTESESSAO_LANCAR");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->nome, "TesteSessao_Lancar");
    EXPECT_EQ(d->caption, "Lançar");
    EXPECT_EQ(d->pai, "TesteSessao_Contabil");
    EXPECT_FALSE(TnDMDireitoUsuario::AcharDireito("TesteSessao_Nada"));

    TnDMDireitoUsuario::RegistrarDireito("testesessao_lancar", "Lançar lotes", "TesteSessao_Contabil");
    int vezes = 0;
    for (const auto& r : TnDMDireitoUsuario::DireitosRegistrados())
        if (MesmoTexto(r.nome, "TesteSessao_Lancar")) {
            ++vezes;
            EXPECT_EQ(r.caption, "Lançar lotes");
        }
    EXPECT_EQ(vezes, 1);
}

TEST(TnDMDireitoUsuarioTest, PegarDireitoDaSessaoAtual) {
    auto s = teste::NovaSessao();
    s->Direitos().SetControlaDireitos(true);
    EscopoSessao escopo(*s);
    EXPECT_EQ(PegarDireito("Encerrar"), 0);
    s->GetUsuario().isento = true;
    EXPECT_EQ(PegarDireito("Encerrar"), 56);
}

} // namespace
} // namespace fw
