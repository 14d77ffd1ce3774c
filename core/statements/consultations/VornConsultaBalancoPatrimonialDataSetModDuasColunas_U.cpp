/*
 * Builds and presents the balance sheet that has assets on the left and liabilities on the right.
 * The columns come from the standard model's static helpers, run once per side with the prefixes
 * "Ativo" and "Passivo", so a change to those helpers changes this layout too. Inicializar has to
 * run first, because captions, visibility and bands are read from the stored parameters. The rows
 * are filled elsewhere, by position.
 */
#include "core/statements/consultations/VornConsultaBalancoPatrimonialDataSetModDuasColunas_U.h"

#include "core/statements/consultations/VornConsultaBalancoPatrimonialDataSetSaldo_U.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/dm/TnGerentecxGrid.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

namespace vorn::consulta_balanco {

std::shared_ptr<TVornConsultaBalancoPatrimonialDataSetModDuasColunas>
TVornConsultaBalancoPatrimonialDataSetModDuasColunas::New() {
    return std::make_shared<TVornConsultaBalancoPatrimonialDataSetModDuasColunas>();
}

IDataSetSaldo&
TVornConsultaBalancoPatrimonialDataSetModDuasColunas::Inicializar(const TnParametroConf& param) {
    FParam = param;
    return *this;
}

std::unique_ptr<fw::TnClientDataSet>
TVornConsultaBalancoPatrimonialDataSetModDuasColunas::CriarDataSet(const std::string& codigoEmpresa) {
    auto ds = std::make_unique<fw::TnClientDataSet>("cdsSaldo" + codigoEmpresa);
    // The asset block must be created before the liability block: the row filler writes the left
    // half first and the right half after it, without looking at field names.
    for (const char* lado : {"Ativo", "Passivo"})
        TVornConsultaBalancoPatrimonialDataSetSaldo::CriarCampos(*ds, lado);
    ds->CreateDataSet();
    SetarDefinicaoFields(*ds);
    return ds;
}

void TVornConsultaBalancoPatrimonialDataSetModDuasColunas::SetarDefinicaoFields(fw::TnClientDataSet& ds) {
    for (const char* lado : {"Ativo", "Passivo"}) {
        TVornConsultaBalancoPatrimonialDataSetSaldo::DefinirCampos(ds, lado, FParam);
        // The establishment is the selection's: one column less on each side.
        if (auto* f = ds.FindField(std::string(lado) + "Filial")) f->SetVisible(false);
    }
}

void TVornConsultaBalancoPatrimonialDataSetModDuasColunas::ConfigurarBandsCalculadas(
    fw::TnGerentecxGrid& grid) {
    // Captions and visibility are applied again here, so that the grid's dataset follows the
    // parameters held now.
    SetarDefinicaoFields(grid.DataSet());
    TVornConsultaBalancoPatrimonialDataSetSaldo::BandasCabecalho(grid, FParam);
    const auto lado = [&](const char* banda, const std::string& prefixo) {
        grid.CriarBanda(banda, banda);
        for (const char* campo : {"TipoConta", "ClassifConta", "CodigoConta", "DescrConta"})
            grid.SetarBandaField(banda, prefixo + campo);
        // Without a previous date the column is hidden, so it gets no place in the band either.
        if (FParam.IncluirSaldoAnterior) grid.SetarBandaField(banda, prefixo + "SaldoAnterior");
        grid.SetarBandaField(banda, prefixo + "SaldoAtual");
    };
    // The year and user bands are created between the two sides, which keeps them in the middle of
    // the creation order.
    lado("ATIVO", "Ativo");
    grid.CriarBanda("ANO",
                    fmt::format("Ano Base: {:02}/{:04}", FParam.DataBase.Mes(), FParam.DataBase.Ano()));
    grid.CriarBanda("USUARIO",
                    FParam.DemonstrarUsuario ? fw::SessaoAtual().GetUsuario().nome : std::string());
    lado("PASSIVO", "Passivo");
}

} // namespace vorn::consulta_balanco
