// The journal-entry rights this library offers in the rights tree: granted per user, asked for by name
// where the entries are kept. Rights, not screens: no menu item and nothing to open over the web.

#include "framework/dm/EntradaMenu.h"
#include "framework/dm/Registro.h"
#include "framework/dm/TnDM.h"
#include "framework/session/Personalizacao.h"

namespace vorn {

class TVornDireitoUsuarioConciliacao : public fw::TnDM {
public:
    explicit TVornDireitoUsuarioConciliacao(fw::Sessao& s) : TnDM(s) {}
};

namespace {

struct DireitoModulo {
    const char* categoria;
    const char* caption;
    const char* nome;
    int ordem;
};

constexpr DireitoModulo kDireitosModulo[] = {
    {"03 Lançamento Contábil", "Utiliza Filtro de Lançamentos Contábeis", "DireitoFiltroLctoCtb", 997},
    {"03 Lançamento Contábil", "Usuário confere Lançamentos Contábeis ao sair dos Lançamentos",
     "DireitoLctoConferencia", 999},
    {"03 Lançamento Contábil", "Permite Efetuar Lançamentos Iguais", "DireitoLctoIgual", 1000},
    {"03 Lançamento Contábil", "Usuário pode Alterar Lançamentos Oriundos de Outros Módulos",
     "DireitoAlterarLctoOutroModulo", 1001},
    {"03 Lançamento Contábil", "Gera Novo Período Pelo Zeramento", "DireitoGerarNovoPeriodoPeloZeramento",
     1002},
    {"03 Lançamento Contábil", "Usuário Altera Dados em Lançamentos Programados",
     "DireitoAlteraDadoFixoLancamentoProg", 1003},
    {"03 Lançamento Contábil", "Usuário Controla Lançamentos Excluídos", "DireitoControlaLancamentoExcluido",
     1004},
    {"03 Lançamento Contábil", "Usuário Pode Excluir Todos os Lançamentos de uma Transação",
     "DireitoControlaExclusaoLctosTransacao", 1005},
    {"03 Lançamento Contábil", "Usuário Pode Alterar a Data dos Lançamentos de uma Transação",
     "DireitoControleDataLctosTransacao", 1006},
    {"03 Relatórios", "Gera Assinatura do Contador Digital ou Arquivo de Imagem",
     "DireitoControleGerarAssinaturaDigital", 1007},
};

void AcoesDireitoUsuarioConciliacao(fw::ListaAcoes& acoes, const std::set<int>& modulos) {
    if (!fw::RodaAlgum({fw::ModuloSistema::Vorn}, modulos)) return;
    for (const auto& d : kDireitosModulo) {
        acoes.push_back({.categoria = d.categoria,
                         .caption = d.caption,
                         .nome = d.nome,
                         .ordem = d.ordem,
                         .criarMenu = false,
                         .criarHTTP = false,
                         .controlaDireito = true});
    }
}

} // namespace

static const fw::RegistrarClasse<TVornDireitoUsuarioConciliacao> regDireitoUsuarioConciliacao{
    "TVornDireitoUsuarioConciliacao", "TnDM", AcoesDireitoUsuarioConciliacao};

} // namespace vorn
