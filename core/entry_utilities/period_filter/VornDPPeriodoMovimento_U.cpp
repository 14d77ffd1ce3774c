#include "core/entry_utilities/period_filter/VornDPPeriodoMovimento_U.h"

#include "core/entry_utilities/period_filter/MensagensPeriodoFiltro.h"
#include "framework/accounting/TnUtilSPEDContabil.h"
#include "framework/base/Texto.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/FormulariosAbertos.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/MarcasProcesso.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

namespace vorn {
namespace {

constexpr const char* kClasseDPPeriodoMovimento = "TVornDPPeriodoMovimento";
constexpr const char* kParamInicioPeriodoMovimento = "pDATALCTOCTB_MAIORIGUAL";
constexpr const char* kParamFimPeriodoMovimento = "pDATALCTOCTB_MENORIGUAL";

const fw::DeclaracaoProcesso kDeclDPPeriodoMovimento{
    .caption = "Selecionar Período Movimentos",
    .itens = {{.alias = kParamInicioPeriodoMovimento,
               .caption = "Data Inicial",
               .tipo = fw::TipoItemParam::Data,
               .dicionario = "DICDATA",
               .posicao = 1},
              {.alias = kParamFimPeriodoMovimento,
               .caption = "Data Final",
               .tipo = fw::TipoItemParam::Data,
               .dicionario = "DICDATA",
               .posicao = 2}},
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = "50 Configurações",
               .caption = "Selecionar Período Movimentos",
               .ordem = 120,
               .controlaDireito = false,
               .atalho = "F8"}},
};

constexpr const char* kSqlExercicioPeriodoMovimento =
    "SELECT DATAINICIALEXERC, DATAFINALEXERC FROM CFGEMPRESACTB WHERE CODIGOEMPRESA = :pEmpresa";

// The selection parameters the entry and bank-statement screens read.
constexpr const char* kSelecaoPeriodoMovimento =
    "DATALCTOCTB_MAIORIGUAL;DATALCTOCTB_MENORIGUAL;DATALCTOBANC_MAIORIGUAL;DATALCTOBANC_MENORIGUAL";

// The eight globals of one end of the period, for entries and bank-statement lines.
std::vector<std::string> GlobaisPeriodoMovimento(std::string_view sufixo) {
    std::vector<std::string> nomes;
    for (const auto* tabela : {"DATALCTOCTB", "DATALCTOBANC"})
        for (const auto* forma : {"g{}{}", "p{}{}", "p{}{}_Pad", "g{}{}Ativa"})
            nomes.push_back(fmt::format(fmt::runtime(forma), tabela, sufixo));
    return nomes;
}

// The panel text as a date; an empty text is the zero date.
fw::Data DataPeriodoMovimento(const fw::TnpqParamItem& item, std::string_view mensagem) {
    if (fw::Trim(item.GetAsString()).empty()) return {};
    const auto data = item.TentarData();
    if (!data) throw fw::EnParam(item.Alias(), std::string(mensagem));
    return *data;
}

} // namespace

TVornDPPeriodoMovimento::TVornDPPeriodoMovimento(fw::Sessao& s) : TnDMPowerParam(s, kDeclDPPeriodoMovimento) {
    // The period is the session's: run on a copy (a web job), it comes back to the session.
    fw::SetDevolveSessao(*this, true);
}

void TVornDPPeriodoMovimento::DepoisConfigurar() {
    TnDMPowerParam::DepoisConfigurar();
    if (!PodeConfigurarVisual()) return;
    const auto& selecao = GetSessao().Selecao();
    for (const auto& [alias, nome] : {std::pair{kParamInicioPeriodoMovimento, "DATALCTOCTB_MAIORIGUAL"},
                                      std::pair{kParamFimPeriodoMovimento, "DATALCTOCTB_MENORIGUAL"}}) {
        const auto valor = selecao.GetParam(nome);
        if (const auto* data = valor.Get<fw::Data>(); data && !data->IsNull()) Param(alias).SetAsDate(*data);
    }
}

void TVornDPPeriodoMovimento::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    auto& sessao = GetSessao();
    const auto empresa = static_cast<int>(sessao.GetGlobais().LerInteiro("gCodigoEmpresaAtiva"));
    if (empresa == 0)
        throw fw::EnParam(kParamInicioPeriodoMovimento, std::string(msg::VornSEmpresaFilialNaoSelecionado));
    inicio_ = DataPeriodoMovimento(Param(kParamInicioPeriodoMovimento), msg::VornSPeriodoCtbInicialInvalido);
    fim_ = DataPeriodoMovimento(Param(kParamFimPeriodoMovimento), msg::VornSPeriodoCtbFinalInvalido);
    if (inicio_ > fim_)
        throw fw::EnParam(kParamInicioPeriodoMovimento, std::string(msg::VornSPeriodoCtbFinalMenor));

    const auto exercicio =
        fw::ExecutarSQLRO(sessao.GetConexao(), kSqlExercicioPeriodoMovimento, {fw::Variant(empresa)});
    if (exercicio->IsEmpty())
        throw fw::EnParam(kParamInicioPeriodoMovimento, std::string(msg::VornSEmpresaSemConfiguracao));
    const auto inicioExerc = exercicio->Valor(0, 0);
    const auto fimExerc = exercicio->Valor(0, 1);
    // A configuration without its fiscal year admits no period.
    if (inicioExerc.IsNull() || fimExerc.IsNull() || inicioExerc.AsData() > inicio_ ||
        fim_ > fimExerc.AsData())
        throw fw::EnParam(kParamInicioPeriodoMovimento,
                          fmt::format(fmt::runtime(msg::VornSPeriodoForaExercicioSocial),
                                      inicioExerc.IsNull() ? "" : inicioExerc.AsData().ToString(),
                                      fimExerc.IsNull() ? "" : fimExerc.AsData().ToString()));

    auto& sped = fw::ControleSPEDContabil(sessao);
    sped.SetCodigoEmpresa(empresa);
    sped.SetDataFinal(fim_);
    if (sped.GetEhOpSPEDCtb()) {
        const auto opcao = sped.GetDataOpcao();
        if (inicio_ < opcao && opcao <= fim_)
            throw fw::EnParam(kParamInicioPeriodoMovimento,
                              fmt::format(fmt::runtime(msg::VornSPeriodoCruzaOpcaoSped), opcao.ToString()));
    }
}

void TVornDPPeriodoMovimento::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    auto& sessao = GetSessao();
    auto& selecao = sessao.Selecao();
    selecao.SetParam("DATALCTOCTB_MAIORIGUAL", fw::Variant(inicio_));
    selecao.SetParam("DATALCTOCTB_MENORIGUAL", fw::Variant(fim_));
    auto& globais = sessao.GetGlobais();
    globais.Gravar("gDataInicialAtivo", inicio_.ToISO());
    selecao.SetParam("DATALCTOBANC_MAIORIGUAL", fw::Variant(inicio_));
    selecao.SetParam("DATALCTOBANC_MENORIGUAL", fw::Variant(fim_));
    for (const auto& nome : GlobaisPeriodoMovimento("_MAIORIGUAL"))
        globais.Gravar(nome, inicio_.ToISO());
    for (const auto& nome : GlobaisPeriodoMovimento("_MENORIGUAL"))
        globais.Gravar(nome, fim_.ToISO());

    sessao.Servico<fw::Instancias>().ReconfigurarDM(kSelecaoPeriodoMovimento);
    if (auto* form = sessao.Servico<fw::FormulariosAbertos>().FormDe(*this))
        form->SetModalResult(fw::resultado_modal::Ok);
}

static const fw::RegistrarClasse<TVornDPPeriodoMovimento> regDPPeriodoMovimento{
    kClasseDPPeriodoMovimento, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPPeriodoMovimento, kClasseDPPeriodoMovimento)};

} // namespace vorn
