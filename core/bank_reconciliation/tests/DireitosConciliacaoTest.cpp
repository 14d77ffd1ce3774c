// The journal-entry rights the library offers: in the rights tree, never as menu items or web screens, and
// granted per user.

#include "core/bank_reconciliation/tests/BaseConciliacaoTeste.h"
#include "framework/dm/MenuPrincipal.h"
#include "framework/session/Personalizacao.h"
#include "framework/session/TnDMDireitoUsuario.h"
#include "framework/session/Usuario.h"

#include <algorithm>

namespace vorn {
namespace {

TEST(DireitosConciliacao, DezDireitosNaArvoreEConcedidosPorUsuario) {
    const auto acoes = fw::TodasAcoes({static_cast<int>(fw::ModuloSistema::Vorn)});
    const std::vector<std::pair<const char*, int>> esperados{{"DireitoFiltroLctoCtb", 997},
                                                             {"DireitoLctoConferencia", 999},
                                                             {"DireitoLctoIgual", 1000},
                                                             {"DireitoAlterarLctoOutroModulo", 1001},
                                                             {"DireitoGerarNovoPeriodoPeloZeramento", 1002},
                                                             {"DireitoAlteraDadoFixoLancamentoProg", 1003},
                                                             {"DireitoControlaLancamentoExcluido", 1004},
                                                             {"DireitoControlaExclusaoLctosTransacao", 1005},
                                                             {"DireitoControleDataLctosTransacao", 1006},
                                                             {"DireitoControleGerarAssinaturaDigital", 1007}};
    for (const auto& [nome, ordem] : esperados) {
        const auto it = std::find_if(acoes.begin(), acoes.end(),
                                     [&nome = nome](const fw::AcaoMenu& a) { return a.nome == nome; });
        ASSERT_NE(it, acoes.end()) << nome;
        EXPECT_EQ(it->ordem, ordem) << nome;
        EXPECT_FALSE(it->criarMenu) << nome;
        EXPECT_FALSE(it->criarHTTP) << nome;
        EXPECT_TRUE(it->controlaDireito) << nome;
        EXPECT_EQ(it->categoria, std::string(ordem == 1007 ? "03 Relatórios" : "03 Lançamento Contábil"))
            << nome;
    }
    fw::Usuario usuario{.codigo = 9};
    fw::TnDMDireitoUsuario direitos(usuario);
    direitos.SetControlaDireitos(true);
    EXPECT_NE(direitos.PegarDireito("DireitoLctoIgual"), fw::TnDMDireitoUsuario::DireitoConcedido);
    direitos.Conceder("DireitoLctoIgual");
    EXPECT_EQ(direitos.PegarDireito("DireitoLctoIgual"), fw::TnDMDireitoUsuario::DireitoConcedido);
    EXPECT_NE(direitos.PegarDireito("DireitoLctoConferencia"), fw::TnDMDireitoUsuario::DireitoConcedido);
}

} // namespace
} // namespace vorn
