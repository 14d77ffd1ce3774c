#pragma once
// "Configurar Demonstrações": every account of a group chart in a grid with the line of one of the chart's
// statement plans (DRE, DFCD or DFCI) it flows into. A save replaces the lines of that chart and plan in one
// transaction, under the chart and statement the grid was loaded for.

#include "framework/dm/TnDMPowerParamTab.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorn {

enum class TTipoDemonstracaoGrupo : int { DRE = 1, DFCD = 2, DFCI = 3 };

struct TConfigDemonstracao {
    int PlanoGrupoEmpresa = 0;
    TTipoDemonstracaoGrupo TipoDemonstracao = TTipoDemonstracaoGrupo::DRE;
    friend bool operator==(const TConfigDemonstracao&, const TConfigDemonstracao&) = default;
};

// "DRE", "DFCD", "DFCI"; the statement's name; the column of PLANOGRUPOEMPRESACFG naming its plan.
std::string_view SiglaDemonstracaoGrupo(TTipoDemonstracaoGrupo tipo);
std::string_view DescricaoDemonstracaoGrupo(TTipoDemonstracaoGrupo tipo);
std::string_view ColunaDemonstracaoGrupo(TTipoDemonstracaoGrupo tipo);

class TVornDPCfgDemonstracoesPlanoGrupoEmp : public fw::TnDMPowerParamTab {
public:
    explicit TVornDPCfgDemonstracoesPlanoGrupoEmp(fw::Sessao& s);

    fw::TnClientDataSet& CdsDemonstracao() const { return Resultado("cdsDemonstracao"); }
    void Gravar() { actGravarExecute(); }

protected:
    void ValidarDado() override;
    void ExecutarProcesso() override;
    void actGravarExecute() override;

private:
    void CarregarDemonstracoes();
    void GravarDemonstracoes();
    void ChecarLinhaEditada(fw::TnClientDataSet& ds);

    TConfigDemonstracao FConfig;
    // What the grid was loaded for; a save writes there only.
    std::optional<TConfigDemonstracao> carregado_;
    // The statement plan of the loaded rows: every line chosen belongs to it.
    std::int64_t codigoCarregado_ = 0;
    bool carregando_ = false;
};

inline constexpr const char* kMsgDemonstracoesSalvas = "As alterações foram salvas com sucesso!";
inline constexpr const char* kMsgDemonstracoesNaoSalvas = "Não foi possivel salvar as alterações: ";
inline constexpr const char* kMsgDemonstracoesPainelMudou =
    "O plano do grupo de empresas ou a demonstração foram alterados depois da consulta: execute a consulta "
    "novamente antes de gravar.";

} // namespace vorn
