#include "framework/net/TnKafDPExportacaoBase.h"

#include "framework/base/Texto.h"
#include "framework/net/TnKafAPI.h"
#include "framework/session/Sessao.h"
#include "framework/session/TnConfig.h"

#include <charconv>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace fw {

const DeclaracaoProcesso& TnKafDPExportacaoBase::DeclaracaoExportacaoKaf() {
    static const DeclaracaoProcesso declaracao{
        .caption = "Exportação de Dados",
        .itens =
            {{.alias = "pCodigoEmpresa", .dicionario = "CODIGOEMPRESA", .requerido = true},
             {.alias = "pCodigoEstab", .dicionario = "CODIGOESTAB", .requerido = true},
             {.alias = "pDataInicial", .caption = "Data Inicial", .dicionario = "DICDATA", .requerido = true},
             {.alias = "pDataFinal", .caption = "Data Final", .dicionario = "DICDATA", .requerido = true}},
        .menus = {{.categoria = "40 Utilitários\\140 Integração",
                   .caption = "Exportação de Dados Kaf",
                   .ordem = 51}},
    };
    return declaracao;
}

TnKafDPExportacaoBase::TnKafDPExportacaoBase(Sessao& sessao)
    : TnDMPowerParam(sessao, DeclaracaoExportacaoKaf()) {}

void TnKafDPExportacaoBase::ConfigurarGruposDeDadosContabil() {
    grupos_ = {"100"};
}

void TnKafDPExportacaoBase::ConfigurarWidgets() {
    enviados_ = 0;
}

void TnKafDPExportacaoBase::AtualizarWidgets() {
    if (executou_) Msg(TipoMensagem::Informacao, fmt::format("Documentos enviados: {}", enviados_));
}

void TnKafDPExportacaoBase::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    executou_ = true;
    enviados_ = 0;
    const TnConfig config;
    TnKafAPIController controle(GetSessao(), config);
    TRecordParametrosKaf registro{.codigoEmpresa = Trim(Param("pCodigoEmpresa").GetAsString()),
                                  .codigoEstab = Trim(Param("pCodigoEstab").GetAsString()),
                                  .dataInicial = Param("pDataInicial").TentarData().value_or(Data()),
                                  .dataFinal = Param("pDataFinal").TentarData().value_or(Data()),
                                  .gruposDocumento = grupos_,
                                  .gruposModulo = grupos_};
    controle.SetRecordKaf(registro);
    for (const auto& texto : grupos_) {
        int grupo = 0;
        std::from_chars(texto.data(), texto.data() + texto.size(), grupo);
        const auto exportador = PegarExportadorKaf(grupo);
        if (!exportador) {
            Msg(TipoMensagem::Aviso,
                fmt::format("O grupo de dados {} não tem exportação neste módulo.", grupo));
            continue;
        }
        const auto conteudo = exportador(GetSessao(), registro);
        if (conteudo.is_null() ||
            (conteudo.is_object() && conteudo.value("registros", nlohmann::json::array()).empty())) {
            Msg(TipoMensagem::Aviso,
                fmt::format("Nada a enviar do grupo de dados {} no período informado.", grupo));
            continue;
        }
        const auto id = controle.EnviarDocumento(grupo, conteudo);
        ++enviados_;
        Msg(TipoMensagem::Sucesso, fmt::format("Grupo de dados {} enviado como documento {}.", grupo, id));
    }
}

} // namespace fw
