#include "framework/accounting/ConfiguracaoCtb.h"

#include "framework/accounting/TnUtilCtb.h"
#include "framework/session/Sessao.h"

#include <limits>

namespace fw {
namespace {

std::optional<TCfgEmpresaCtb> Configuracao(Sessao& sessao, std::int64_t empresa) {
    // Company codes are small integers: anything else has no configuration.
    if (empresa <= 0 || empresa > std::numeric_limits<std::int16_t>::max()) return std::nullopt;
    return sessao.Servico<TnUtilCtb>().GetCFGEmpresaCtb(static_cast<int>(empresa));
}

bool Usavel(const std::optional<TCfgEmpresaCtb>& cfg) {
    return cfg && cfg->DataInicialExerc && cfg->DataFinalExerc &&
           *cfg->DataInicialExerc < *cfg->DataFinalExerc;
}

} // namespace

bool ChecarConfiguracaoCtb(Sessao& sessao, std::int64_t empresa) {
    return Usavel(Configuracao(sessao, empresa));
}

bool AtualizarConfiguracaoCtb(Sessao& sessao) {
    auto& globais = sessao.GetGlobais();
    const auto empresa = globais.LerInteiro("gCodigoEmpresaAtiva");
    if (empresa > 0 && empresa <= std::numeric_limits<std::int16_t>::max())
        sessao.Servico<TnUtilCtb>().LimparEmpresa(static_cast<int>(empresa));
    const auto cfg = Configuracao(sessao, empresa);
    globais.Gravar("gUTILLOTE", cfg && cfg->UsaLote() ? "1" : "0");
    globais.Gravar("gUTILCENTROCUSTO", cfg && cfg->UsaCentroCusto() ? "1" : "0");
    return Usavel(cfg);
}

} // namespace fw
