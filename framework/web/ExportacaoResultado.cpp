#include "framework/web/ExportacaoResultado.h"

#include "framework/base/Aleatorio.h"
#include "framework/base/Arquivos.h"
#include "framework/base/Erros.h"
#include "framework/data/ArquivosCDS.h"
#include "framework/data/CampoJson.h"

#include <xlsxwriter.h>

#include <fmt/format.h>
#include <fstream>
#include <iterator>
#include <vector>

namespace fw::web {
namespace {

std::string_view NomeTipo(TipoCampo tipo) {
    switch (tipo) {
    case TipoCampo::Smallint:
    case TipoCampo::Integer:
    case TipoCampo::Largeint:
        return "inteiro";
    case TipoCampo::Float:
    case TipoCampo::Currency:
    case TipoCampo::BCD:
    case TipoCampo::FMTBcd:
        return "numero";
    case TipoCampo::Date:
        return "data";
    case TipoCampo::Time:
        return "hora";
    case TipoCampo::DateTime:
        return "dataHora";
    case TipoCampo::Boolean:
        return "booleano";
    case TipoCampo::Blob:
        return "binario";
    default:
        return "texto";
    }
}

std::vector<TnField*> CamposVisiveis(TnClientDataSet& ds) {
    std::vector<TnField*> campos;
    for (auto& campo : ds.Fields())
        if (campo.Visible()) campos.push_back(&campo);
    return campos;
}

// The temp file of a workbook, removed when it goes out of scope.
class ArquivoTemporario {
public:
    ArquivoTemporario() : caminho_(PegarDirTemp() / ("exportacao-" + IdAleatorio() + ".xlsx")) {}
    ~ArquivoTemporario() {
        std::error_code ec;
        std::filesystem::remove(caminho_, ec);
    }
    ArquivoTemporario(const ArquivoTemporario&) = delete;
    ArquivoTemporario& operator=(const ArquivoTemporario&) = delete;
    const std::filesystem::path& Caminho() const { return caminho_; }

private:
    std::filesystem::path caminho_;
};

lxw_datetime DataExcel(const Data& data, int hora = 0, int minuto = 0, double segundo = 0) {
    return lxw_datetime{data.Ano(), data.Mes(), data.Dia(), hora, minuto, segundo};
}

struct FormatosPlanilha {
    lxw_format* cabecalho;
    lxw_format* data;
    lxw_format* dataHora;
    lxw_format* hora;
};

void EscreverCelula(lxw_worksheet* planilha, lxw_row_t linha, lxw_col_t coluna, const TnField& campo,
                    const FormatosPlanilha& formatos) {
    const auto valor = campo.Value();
    if (valor.IsNull()) return;
    const auto tipo = campo.Tipo();
    if (EhTipoNumerico(tipo)) {
        worksheet_write_number(planilha, linha, coluna, valor.AsDouble(), nullptr);
    } else if (tipo == TipoCampo::Date) {
        const auto data = valor.AsData();
        if (data.IsNull()) return;
        auto dt = DataExcel(data);
        worksheet_write_datetime(planilha, linha, coluna, &dt, formatos.data);
    } else if (tipo == TipoCampo::DateTime || tipo == TipoCampo::Time) {
        const auto dh = campo.AsDataHora();
        if (tipo == TipoCampo::Time) {
            // A time alone is a fraction of a day.
            const double dia = (dh.Hora() * 3600.0 + dh.Minuto() * 60.0 + dh.Segundo()) / 86400.0;
            worksheet_write_number(planilha, linha, coluna, dia, formatos.hora);
            return;
        }
        if (dh.GetData().IsNull()) return;
        auto dt = DataExcel(dh.GetData(), dh.Hora(), dh.Minuto(), dh.Segundo());
        worksheet_write_datetime(planilha, linha, coluna, &dt, formatos.dataHora);
    } else if (tipo == TipoCampo::Boolean) {
        worksheet_write_boolean(planilha, linha, coluna, valor.AsBool(), nullptr);
    } else {
        worksheet_write_string(planilha, linha, coluna, campo.Text().c_str(), nullptr);
    }
}

// A sheet name Excel accepts: at most 31 characters (UTF-8 sequences kept whole), none of []:*?/\.
std::string NomePlanilhaValido(std::string_view nome) {
    std::string limpo;
    int caracteres = 0;
    bool manter = false;
    for (const char c : nome) {
        // A continuation byte goes with the character it belongs to.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            manter = caracteres < 31 && std::string_view("[]:*?/\\").find(c) == std::string_view::npos;
            if (manter) ++caracteres;
        }
        if (manter) limpo += c;
    }
    return limpo.empty() ? "Resultado" : limpo;
}

void GravarPlanilha(TnClientDataSet& ds, std::string_view nomePlanilha,
                    const std::filesystem::path& caminho) {
    lxw_workbook* livro = workbook_new(caminho.c_str());
    if (!livro) throw ENError(fmt::format("Não foi possível criar a planilha {}", caminho.string()));
    lxw_worksheet* planilha = workbook_add_worksheet(livro, NomePlanilhaValido(nomePlanilha).c_str());
    if (!planilha) {
        workbook_close(livro);
        throw ENError(fmt::format("Nome de planilha inválido: {}", nomePlanilha));
    }
    FormatosPlanilha formatos{workbook_add_format(livro), workbook_add_format(livro),
                              workbook_add_format(livro), workbook_add_format(livro)};
    format_set_bold(formatos.cabecalho);
    format_set_num_format(formatos.data, "dd/mm/yyyy");
    format_set_num_format(formatos.dataHora, "dd/mm/yyyy hh:mm:ss");
    format_set_num_format(formatos.hora, "hh:mm:ss");
    const auto campos = CamposVisiveis(ds);
    for (lxw_col_t c = 0; c < campos.size(); ++c)
        worksheet_write_string(planilha, 0, c, campos[c]->DisplayLabel().c_str(), formatos.cabecalho);
    lxw_row_t linha = 0;
    ds.ForEach([&](TnClientDataSet&) {
        ++linha;
        for (lxw_col_t c = 0; c < campos.size(); ++c)
            EscreverCelula(planilha, linha, c, *campos[c], formatos);
    });
    if (const auto erro = workbook_close(livro); erro != LXW_NO_ERROR)
        throw ENError(fmt::format("Não foi possível gravar a planilha: {}", lxw_strerror(erro)));
}

std::string LerBytes(const std::filesystem::path& caminho) {
    std::ifstream in(caminho, std::ios::binary);
    if (!in) throw ENError(fmt::format("Não foi possível ler {}", caminho.string()));
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

nlohmann::json CamposResultado(TnClientDataSet& ds) {
    auto campos = nlohmann::json::array();
    for (const auto* campo : CamposVisiveis(ds))
        campos.push_back(
            {{"nome", campo->Nome()}, {"caption", campo->DisplayLabel()}, {"tipo", NomeTipo(campo->Tipo())}});
    return campos;
}

nlohmann::json PaginaResultado(TnClientDataSet& ds, std::size_t offset, std::size_t limite) {
    const auto campos = CamposVisiveis(ds);
    auto linhas = nlohmann::json::array();
    if (limite > 0)
        ds.ForEach(
            [&](TnClientDataSet&) {
                auto linha = nlohmann::json::array();
                for (const auto* campo : campos)
                    linha.push_back(CampoParaJson(*campo));
                linhas.push_back(std::move(linha));
            },
            offset, limite);
    return {{"campos", CamposResultado(ds)},
            {"linhas", std::move(linhas)},
            {"total", ds.RecordCount()},
            {"offset", offset},
            {"limit", limite}};
}

std::string ResultadoCSV(TnClientDataSet& ds) {
    return TextoTXT(ds, ';');
}

std::string ResultadoXLSX(TnClientDataSet& ds, std::string_view nomePlanilha) {
    const ArquivoTemporario arquivo;
    GravarPlanilha(ds, nomePlanilha, arquivo.Caminho());
    return LerBytes(arquivo.Caminho());
}

} // namespace fw::web
