/*
 * Declares the panel, result grid and menu entry of a query screen, and registers the class that
 * runs it. ExecutarProcesso lets the base class go first and then calls Carregar, which reads the
 * entries whose origin is 'ZZ', reduces them to distinct rows in memory and fills
 * cdsLctoZeramento. The result field names exist twice, in the declaration and in the FieldByName
 * calls, and must stay in step. A failure while loading ends as an error message in the run and
 * does not propagate.
 */
#include "core/closing_groups/closing/VornDPConsultaZeramentosContabeis_U.h"

#include "framework/base/Data.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Filtros.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/ItensPainelConsulta.h"
#include "framework/dm/Registro.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>
#include <set>
#include <tuple>

namespace vorn {
namespace {

constexpr const char* kClasseDPConsultaZeramentosContabeis = "TVornDPConsultaZeramentosContabeis";

const fw::DeclaracaoProcesso kDeclDPConsultaZeramentosContabeis{
    .caption = "Zeramento Contábil",
    .itens = {{.alias = "pCodigoEmpresa", .dicionario = "CODIGOEMPRESA", .requerido = true},
              {.alias = "pCodigoEstab",
               .caption = "Filial",
               .tipo = fw::TipoItemParam::Inclusao,
               .dicionario = "CODIGOESTAB"},
              fw::ItemDataConsulta("pDataInicial", "Data Inicial"),
              fw::ItemDataConsulta("pDataFinal", "Data Final")},
    .resultados =
        {{.nome = "cdsLctoZeramento",
          .campos =
              {{.nome = "DATALCTOCTB", .tipo = fw::TipoCampo::Date, .caption = "Data do Zeramento"},
               {.nome = "NOMEESTAB", .tipo = fw::TipoCampo::String, .tamanho = 100, .caption = "Filial"},
               {.nome = "NOMEUSUARIO", .tipo = fw::TipoCampo::String, .tamanho = 20, .caption = "Usuário"},
               {.nome = "DATAHORALCTOCTB", .tipo = fw::TipoCampo::DateTime, .caption = "Data Execução"}}}},
    .menus = {{.categoria = "30 Consultas",
               .caption = "Zeramento Contábil",
               .ordem = 180,
               .controlaDireito = false}},
};

// Builds the label shown for an establishment or a user. A null on either side becomes empty text,
// so code 12 without a joined name gives "12 - ".
std::string CodigoNomeConsultaZeramentos(const fw::Variant& codigo, const fw::Variant& nome) {
    return fmt::format("{} - {}", codigo.IsNull() ? std::string() : codigo.AsString(),
                       nome.IsNull() ? std::string() : nome.AsString());
}

} // namespace

TVornDPConsultaZeramentosContabeis::TVornDPConsultaZeramentosContabeis(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclDPConsultaZeramentosContabeis) {}

void TVornDPConsultaZeramentosContabeis::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    // The grid is emptied at the start of Carregar, so a load that fails later leaves it empty or
    // partly filled, with the error message beside it.
    try {
        Carregar();
    } catch (const std::exception& e) {
        Msg(fw::TipoMensagem::Erro,
            std::string("Problema ao carregar os Lançamentos! Mensagem Original: ") + e.what());
    }
}

// The posting day is cut from its time here, the same on every database; a row whose establishment or
// user is gone still shows, with its code.
void TVornDPConsultaZeramentosContabeis::Carregar() {
    auto& sessao = GetSessao();
    Progresso().Iniciar(1, "Carregando Lançamentos de Zeramento! Aguarde...");
    auto& ds = Resultado("cdsLctoZeramento");
    ds.EmptyDataSet();
    const int empresa = fw::InteiroOuZero(fw::Trim(Param("pCodigoEmpresa").GetAsString()));
    sessao.ExigirEmpresa(empresa);
    // A date that cannot be read becomes a null Data here and is bound to the query as it is; no
    // message is raised at this point.
    const auto inicio = Param("pDataInicial").TentarData().value_or(fw::Data());
    const auto fim = Param("pDataFinal").TentarData().value_or(fw::Data());
    // This condition is joined straight after the company test, so it has to bring its own leading
    // "and"; the date test that follows supplies its own.
    const auto estab = fw::FilterInterval("L.CODIGOESTAB", fw::Trim(Param("pCodigoEstab").GetAsString()),
                                          fw::TipoFiltro::Numerico, true);
    // The values are bound in the order in which the placeholders appear: company, first date,
    // last date. The distinct still works on the full posting time, so entries of one closing
    // written seconds apart come back as separate rows.
    const auto rs = fw::ExecutarSQL(
        sessao.GetConexao(),
        "select distinct L.DATALCTOCTB, L.CODIGOESTAB, E.NOMEESTAB, L.CODIGOUSUARIO, U.NOMEUSUARIO, "
        "L.DATAHORALCTOCTB from LCTOCTB L left join ESTAB E on E.CODIGOEMPRESA = L.CODIGOEMPRESA and "
        "E.CODIGOESTAB = L.CODIGOESTAB left join USUARIO U on U.CODIGOUSUARIO = L.CODIGOUSUARIO where "
        "L.CODIGOORIGLCTOCTB = 'ZZ' and L.CODIGOEMPRESA = :pCodigoEmpresa" +
            estab + " and L.DATALCTOCTB between :pDataInicial and :pDataFinal",
        {fw::Variant(empresa), fw::Variant(inicio), fw::Variant(fim)});
    // The set does the final reduction and the ordering. Entries posted at 09:00 and 17:30 of the
    // same day, by the same user for the same establishment and closing date, become one row.
    // Labels are compared as text, so "10 - " comes before "2 - ".
    std::set<std::tuple<fw::Data, std::string, std::string, fw::Data>> linhas;
    for (const auto& l : rs->Linhas())
        linhas.insert({l[0].AsData(), CodigoNomeConsultaZeramentos(l[1], l[2]),
                       CodigoNomeConsultaZeramentos(l[3], l[4]),
                       l[5].IsNull() ? fw::Data() : l[5].AsDataHora().GetData()});
    for (const auto& [data, filial, usuario, dia] : linhas) {
        ds.Append();
        ds.FieldByName("DATALCTOCTB").SetValue(fw::Variant(data));
        ds.FieldByName("NOMEESTAB").SetValue(fw::Variant(filial));
        // The field is declared with size 20 and the label includes the code, so long names lose
        // their end. The cut comes after the set, so two users whose labels share their first 20
        // characters keep separate rows.
        ds.FieldByName("NOMEUSUARIO").SetValue(fw::Variant(fw::CortarUTF8(usuario, 20)));
        // An entry without a posting time was given a null day above; it is written as a null
        // field instead of being turned into a date and time.
        ds.FieldByName("DATAHORALCTOCTB")
            .SetValue(dia.IsNull() ? fw::Variant() : fw::Variant(fw::DataHora(dia)));
        ds.Post();
    }
    ds.First();
    // Also sent when no entry matched, so success means that the query ran, not that rows were
    // found.
    Msg(fw::TipoMensagem::Sucesso, "Lançamentos carregados com sucesso!");
}

static const fw::RegistrarClasse<TVornDPConsultaZeramentosContabeis> regDPConsultaZeramentosContabeis{
    kClasseDPConsultaZeramentosContabeis, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPConsultaZeramentosContabeis, kClasseDPConsultaZeramentosContabeis)};

} // namespace vorn
