// Demonstration data of the work areas: each area's help link points at a page the browser client serves
// itself, so the link shows without reaching the maker's site. A link the installation set stays.

#include "framework/base/IniFile.h"
#include "framework/dm/DemoModulos.h"

#include <fmt/format.h>
#include <ostream>

namespace vorn::demo {
namespace {

void PreencherDemoAreasTrabalho(fw::Conexao&, const fw::OpcoesDemo& opcoes, std::ostream& saida) {
    fw::IniFile ini(opcoes.pastaDados / "vorn.ini");
    int gravados = 0;
    for (const char* classe : {"TVornDPAreaTrabalhoConciliacaoBancaria",
                               "TVornDPAreaTrabalhoConciliacaoCartao", "TVornDPAreaTrabalhoEmprestimos",
                               "TVornDPAreaTrabalhoMoedaFuncional", "TVornDPAreaTrabalhoProdutorRural"}) {
        if (ini.ExisteChave("AreasTrabalho", classe)) continue;
        ini.GravarString("AreasTrabalho", classe, fmt::format("/index.html#ajuda-{}", classe));
        ++gravados;
    }
    if (gravados == 0) return;
    ini.Salvar();
    saida << fmt::format("  {} links de ajuda das áreas de trabalho ([AreasTrabalho])\n", gravados);
}

} // namespace

static const fw::RegistrarDemo demoAreasTrabalho{"Áreas de trabalho", 910, &PreencherDemoAreasTrabalho};

} // namespace vorn::demo
