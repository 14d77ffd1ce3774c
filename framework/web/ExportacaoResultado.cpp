#include "framework/web/ExportacaoResultado.h"

#include "framework/accounting/Classificacao.h"
#include "framework/base/Aleatorio.h"
#include "framework/base/Arquivos.h"
#include "framework/base/CelulaCsv.h"
#include "framework/base/Erros.h"
#include "framework/base/Texto.h"
#include "framework/base/TextoUTF8Valido.h"
#include "framework/data/ArquivosCDS.h"
#include "framework/data/CampoJson.h"
#include "framework/data/CampoValor.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cctype>
#include <fmt/format.h>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <utility>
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
    // One per visible field: the number format of a decimal column, nullptr for the others.
    std::vector<lxw_format*> numeros;
};

// The Excel number format of a decimal column: its display pattern when Excel reads it the same way,
// else thousands and the field's decimal places; empty for integers and free-scale floats.
std::string FormatoNumeroExportacao(const TnField& campo) {
    const auto& padrao = campo.DisplayFormat();
    if (!padrao.empty() && padrao.find_first_not_of("#0,.") == std::string::npos) return padrao;
    int casas = -1;
    switch (campo.Tipo()) {
    case TipoCampo::Currency:
        casas = 2;
        break;
    case TipoCampo::BCD:
    case TipoCampo::FMTBcd:
        casas = campo.Escala();
        break;
    default:
        break;
    }
    if (casas < 0) return {};
    return casas == 0 ? "#,##0" : "#,##0." + std::string(static_cast<std::size_t>(casas), '0');
}

void EscreverCelula(lxw_worksheet* planilha, lxw_row_t linha, lxw_col_t coluna, const TnField& campo,
                    const FormatosPlanilha& formatos) {
    const auto valor = campo.Value();
    if (valor.IsNull()) return;
    const auto tipo = campo.Tipo();
    if (EhTipoNumerico(tipo)) {
        worksheet_write_number(planilha, linha, coluna, valor.AsDouble(), formatos.numeros[coluna]);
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
        worksheet_write_string(planilha, linha, coluna, TextoUTF8Valido(campo.Text()).c_str(), nullptr);
    }
}

// A sheet name Excel accepts: at most 31 characters (UTF-8 sequences kept whole), none of []:*?/\.
std::string NomePlanilhaValido(std::string_view nome) {
    std::string limpo;
    int caracteres = 0;
    bool manter = false;
    for (const char c : TextoUTF8Valido(nome)) {
        // A continuation byte goes with the character it belongs to.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            manter = caracteres < 31 && std::string_view("[]:*?/\\").find(c) == std::string_view::npos;
            if (manter) ++caracteres;
        }
        if (manter) limpo += c;
    }
    return limpo.empty() ? "Resultado" : limpo;
}

// A CSV value: no formula, quoted when it holds the separator, a quote or a line break.
std::string ValorCsvExportacao(const std::string& valor) {
    return CelulaCsv(valor, ';');
}

// The plain letter of a Latin-1 accented letter written in UTF-8 (0xC3 followed by `segundo`), or 0.
char LetraSemAcentoExportacao(unsigned char segundo) {
    // 0xC3 0x80..0xBF are U+00C0..U+00FF.
    static constexpr std::string_view kLetras = "AAAAAAACEEEEIIII" // U+00C0..U+00CF
                                                "DNOOOOO OUUUUY  " // U+00D0..U+00DF
                                                "aaaaaaaceeeeiiii" // U+00E0..U+00EF
                                                "dnooooo ouuuuy y";
    if (segundo < 0x80 || segundo > 0xBF) return 0;
    const char letra = kLetras[segundo - 0x80];
    return letra == ' ' ? 0 : letra;
}

// Parts of an exported file are cut at about this size.
constexpr std::size_t kTamanhoParteExportacao = 64 * 1024;
// Rows read per visit of the dataset while a CSV part fills.
constexpr std::size_t kLinhasPorVisitaExportacao = 256;

void LinhaCsvExportacao(std::string& texto, const std::vector<TnField*>& campos, bool cabecalho) {
    for (std::size_t i = 0; i < campos.size(); ++i) {
        if (i > 0) texto += ';';
        texto += ValorCsvExportacao(cabecalho ? campos[i]->DisplayLabel() : TextoCampoCsv(*campos[i]));
    }
    texto += "\r\n";
}

std::string LerBytesExportacao(const std::filesystem::path& caminho) {
    std::ifstream in(caminho, std::ios::binary);
    if (!in) throw ENError(fmt::format("Não foi possível ler {}", caminho.string()));
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

namespace {

// The visible fields, then the hidden fields that give a visible one its row's nature: the browser needs
// them to format that field, and does not show them.
std::vector<TnField*> CamposDaPagina(TnClientDataSet& ds) {
    auto campos = CamposVisiveis(ds);
    const auto visiveis = campos.size();
    for (std::size_t i = 0; i < visiveis; ++i) {
        if (campos[i]->CampoNatureza().empty()) continue;
        auto* natureza = ds.FindField(campos[i]->CampoNatureza());
        if (natureza && std::find(campos.begin(), campos.end(), natureza) == campos.end())
            campos.push_back(natureza);
    }
    return campos;
}

} // namespace

nlohmann::json CamposResultado(TnClientDataSet& ds) {
    auto campos = nlohmann::json::array();
    for (const auto* campo : CamposDaPagina(ds)) {
        nlohmann::json json{
            {"nome", campo->Nome()}, {"caption", campo->DisplayLabel()}, {"tipo", NomeTipo(campo->Tipo())}};
        // Only what a field has: most carry neither a format nor a nature field.
        if (!campo->DisplayFormat().empty()) json["formato"] = campo->DisplayFormat();
        if (!campo->CampoNatureza().empty()) json["campoNatureza"] = campo->CampoNatureza();
        if (!campo->Visible()) json["visivel"] = false;
        campos.push_back(std::move(json));
    }
    return campos;
}

nlohmann::json TotaisResultado(TnClientDataSet& ds, const std::optional<LinhasSinteticas>& sinteticas,
                               const std::vector<std::string>& semTotal) {
    const auto somado = [&](const TnField& campo) {
        const auto nome = MaiusculaASCII(campo.Nome());
        return std::none_of(semTotal.begin(), semTotal.end(), [&](const std::string& prefixo) {
            return nome.starts_with(MaiusculaASCII(prefixo));
        });
    };
    std::vector<TnField*> campos;
    for (auto* campo : CamposVisiveis(ds))
        if (EhCampoDeValor(*campo) && somado(*campo)) campos.push_back(campo);
    if (campos.empty()) return nullptr;
    // A result without the field has no title rows to leave out.
    const auto* tipo = sinteticas ? ds.FindField(sinteticas->campo) : nullptr;
    const auto* classif =
        tipo && !sinteticas->classificacao.empty() ? ds.FindField(sinteticas->classificacao) : nullptr;
    const auto deTitulo = [&] { return tipo && tipo->AsString() == sinteticas->valor; };
    std::set<std::string> titulos;
    if (classif)
        ds.ForEach([&](TnClientDataSet&) {
            if (deTitulo()) titulos.insert(Trim(classif->AsString()));
        });
    // Below a title row of the result: its amounts are in that row already.
    const auto somadaNoTitulo = [&] {
        auto c = Trim(classif->AsString());
        if (!deTitulo() && titulos.contains(c)) return true;
        for (c = RetirarUltimoNivelClassificacao(c); !c.empty(); c = RetirarUltimoNivelClassificacao(c))
            if (titulos.contains(c)) return true;
        return false;
    };
    std::vector<Decimal> somas(campos.size());
    ds.ForEach([&](TnClientDataSet&) {
        if (classif ? somadaNoTitulo() : deTitulo()) return;
        for (std::size_t i = 0; i < campos.size(); ++i)
            if (const auto v = campos[i]->Value(); !v.IsNull())
                // A natured balance is positive in its row's own nature: the sum is taken as debit less
                // credit, which is what the natured format of the total shows.
                somas[i] += campos[i]->LinhaNaturezaCredito() ? -v.AsDecimal() : v.AsDecimal();
    });
    auto json = nlohmann::json::object();
    for (std::size_t i = 0; i < campos.size(); ++i)
        json[campos[i]->Nome()] =
            campos[i]->Escala() >= 0 ? somas[i].Rescale(campos[i]->Escala()).ToString() : somas[i].ToString();
    return {{"somas", std::move(json)}, {"natureza", nullptr}};
}

nlohmann::json PaginaResultado(TnClientDataSet& ds, std::size_t offset, std::size_t limite, bool totais,
                               const std::optional<LinhasSinteticas>& sinteticas,
                               const std::vector<std::string>& semTotal) {
    const auto campos = CamposDaPagina(ds);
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
    nlohmann::json pagina{{"campos", CamposResultado(ds)},
                          {"linhas", std::move(linhas)},
                          {"total", ds.RecordCount()},
                          {"offset", offset},
                          {"limit", limite}};
    // The totals are the whole dataset's, the same for every page: summed again for each later page they
    // cost a paging reader a fifth of its time.
    if (offset == 0) pagina["totais"] = totais ? TotaisResultado(ds, sinteticas, semTotal) : nullptr;
    return pagina;
}

std::string ResultadoCSV(TnClientDataSet& ds) {
    ExportacaoGrade exportacao(ExportacaoGrade::Formato::Csv, {});
    exportacao.Acrescentar(ds);
    return exportacao.Concluir();
}

std::function<bool(std::string& parte)> ResultadoCSVEmPartes(std::function<TnClientDataSet&()> dataset) {
    // The next row to write; none yet: the header comes first.
    auto proxima = std::make_shared<std::optional<std::size_t>>();
    return [dataset = std::move(dataset), proxima](std::string& parte) {
        auto& ds = dataset();
        const auto campos = CamposVisiveis(ds);
        if (!*proxima) {
            parte += "\xEF\xBB\xBF";
            LinhaCsvExportacao(parte, campos, true);
            *proxima = 0;
        }
        while (parte.size() < kTamanhoParteExportacao) {
            std::size_t lidas = 0;
            ds.ForEach(
                [&](TnClientDataSet&) {
                    LinhaCsvExportacao(parte, campos, false);
                    ++lidas;
                },
                **proxima, kLinhasPorVisitaExportacao);
            **proxima += lidas;
            if (lidas < kLinhasPorVisitaExportacao) return false;
        }
        return true;
    };
}

std::function<bool(std::string& parte)> ResultadoXLSXEmPartes(TnClientDataSet& ds,
                                                              std::string_view nomePlanilha) {
    ExportacaoGrade exportacao(ExportacaoGrade::Formato::Xlsx, nomePlanilha);
    exportacao.Acrescentar(ds);
    return std::move(exportacao).ConcluirEmPartes();
}

std::string NomeArquivoExportacao(std::string_view titulo) {
    std::string nome;
    bool separar = false;
    for (std::size_t i = 0; i < titulo.size(); ++i) {
        const auto c = static_cast<unsigned char>(titulo[i]);
        char letra = 0;
        if (c < 0x80 && std::isalnum(c)) {
            letra = static_cast<char>(std::tolower(c));
        } else if (c == 0xC3 && i + 1 < titulo.size()) {
            letra = static_cast<char>(std::tolower(static_cast<unsigned char>(
                LetraSemAcentoExportacao(static_cast<unsigned char>(titulo[++i])))));
        }
        if (letra == 0) {
            separar = !nome.empty();
            continue;
        }
        if (separar) nome += '-';
        separar = false;
        nome += letra;
    }
    return nome.empty() ? "resultado" : nome;
}

std::string ResultadoXLSX(TnClientDataSet& ds, std::string_view nomePlanilha) {
    ExportacaoGrade exportacao(ExportacaoGrade::Formato::Xlsx, nomePlanilha);
    exportacao.Acrescentar(ds);
    return exportacao.Concluir();
}

struct ExportacaoGrade::Estado {
    Formato formato;
    std::string texto;
    // The visible fields of the first part, by name: each part may be a dataset opened again.
    std::optional<std::vector<std::string>> campos;
    ArquivoTemporario arquivo;
    lxw_workbook* livro = nullptr;
    lxw_worksheet* planilha = nullptr;
    FormatosPlanilha formatos{};
    lxw_row_t linha = 0;
};

ExportacaoGrade::ExportacaoGrade(Formato formato, std::string_view nomePlanilha)
    : estado_(std::make_unique<Estado>()) {
    auto& e = *estado_;
    e.formato = formato;
    if (formato == Formato::Csv) {
        e.texto = "\xEF\xBB\xBF";
        return;
    }
    e.livro = workbook_new(e.arquivo.Caminho().c_str());
    if (!e.livro)
        throw ENError(fmt::format("Não foi possível criar a planilha {}", e.arquivo.Caminho().string()));
    e.planilha = workbook_add_worksheet(e.livro, NomePlanilhaValido(nomePlanilha).c_str());
    if (!e.planilha) {
        workbook_close(e.livro);
        e.livro = nullptr;
        throw ENError(fmt::format("Nome de planilha inválido: {}", nomePlanilha));
    }
    e.formatos = {workbook_add_format(e.livro),
                  workbook_add_format(e.livro),
                  workbook_add_format(e.livro),
                  workbook_add_format(e.livro),
                  {}};
    format_set_bold(e.formatos.cabecalho);
    format_set_num_format(e.formatos.data, "dd/mm/yyyy");
    format_set_num_format(e.formatos.dataHora, "dd/mm/yyyy hh:mm:ss");
    format_set_num_format(e.formatos.hora, "hh:mm:ss");
}

ExportacaoGrade::~ExportacaoGrade() {
    // A workbook left unfinished by an error is closed, and its file goes with the temp file.
    if (estado_ && estado_->livro) workbook_close(estado_->livro);
}

void ExportacaoGrade::Acrescentar(TnClientDataSet& ds) {
    auto& e = *estado_;
    std::vector<TnField*> campos;
    if (!e.campos) {
        campos = CamposVisiveis(ds);
        e.campos.emplace();
        for (const auto* campo : campos)
            e.campos->push_back(campo->Nome());
        Cabecalho(campos);
    } else {
        for (const auto& nome : *e.campos)
            campos.push_back(&ds.FieldByName(nome));
    }
    if (e.formato == Formato::Csv) {
        ds.ForEach([&](TnClientDataSet&) {
            for (std::size_t i = 0; i < campos.size(); ++i) {
                if (i > 0) e.texto += ';';
                e.texto += ValorCsvExportacao(campos[i]->Text());
            }
            e.texto += "\r\n";
        });
        return;
    }
    ds.ForEach([&](TnClientDataSet&) {
        ++e.linha;
        for (lxw_col_t c = 0; c < campos.size(); ++c)
            EscreverCelula(e.planilha, e.linha, c, *campos[c], e.formatos);
    });
}

void ExportacaoGrade::Cabecalho(const std::vector<TnField*>& campos) {
    auto& e = *estado_;
    if (e.formato == Formato::Csv) {
        for (std::size_t i = 0; i < campos.size(); ++i) {
            if (i > 0) e.texto += ';';
            e.texto += ValorCsvExportacao(campos[i]->DisplayLabel());
        }
        e.texto += "\r\n";
        return;
    }
    for (const auto* campo : campos) {
        lxw_format* formato = nullptr;
        if (const auto padrao = FormatoNumeroExportacao(*campo); !padrao.empty()) {
            formato = workbook_add_format(e.livro);
            format_set_num_format(formato, padrao.c_str());
        }
        e.formatos.numeros.push_back(formato);
    }
    for (lxw_col_t c = 0; c < campos.size(); ++c)
        worksheet_write_string(e.planilha, 0, c, TextoUTF8Valido(campos[c]->DisplayLabel()).c_str(),
                               e.formatos.cabecalho);
}

std::string ExportacaoGrade::Concluir() {
    auto& e = *estado_;
    if (e.formato == Formato::Csv) return std::move(e.texto);
    auto* livro = std::exchange(e.livro, nullptr);
    if (!livro) throw ENError("A planilha já foi concluída");
    if (const auto erro = workbook_close(livro); erro != LXW_NO_ERROR)
        throw ENError(fmt::format("Não foi possível gravar a planilha: {}", lxw_strerror(erro)));
    return LerBytesExportacao(e.arquivo.Caminho());
}

std::function<bool(std::string& parte)> ExportacaoGrade::ConcluirEmPartes() && {
    if (estado_->formato == Formato::Csv) {
        auto texto = std::make_shared<std::string>(Concluir());
        auto inicio = std::make_shared<std::size_t>(0);
        return [texto, inicio](std::string& parte) {
            parte.append(*texto, *inicio, kTamanhoParteExportacao);
            *inicio += kTamanhoParteExportacao;
            return *inicio < texto->size();
        };
    }
    auto* livro = std::exchange(estado_->livro, nullptr);
    if (!livro) throw ENError("A planilha já foi concluída");
    if (const auto erro = workbook_close(livro); erro != LXW_NO_ERROR)
        throw ENError(fmt::format("Não foi possível gravar a planilha: {}", lxw_strerror(erro)));
    struct Leitura {
        std::unique_ptr<Estado> estado;
        std::ifstream entrada;
    };
    auto leitura = std::make_shared<Leitura>();
    leitura->estado = std::move(estado_);
    const auto caminho = leitura->estado->arquivo.Caminho();
    leitura->entrada.open(caminho, std::ios::binary);
    if (!leitura->entrada) throw ENError(fmt::format("Não foi possível ler {}", caminho.string()));
    return [leitura, caminho](std::string& parte) {
        const auto antes = parte.size();
        parte.resize(antes + kTamanhoParteExportacao);
        leitura->entrada.read(parte.data() + antes, static_cast<std::streamsize>(kTamanhoParteExportacao));
        parte.resize(antes + static_cast<std::size_t>(leitura->entrada.gcount()));
        if (leitura->entrada.bad()) throw ENError(fmt::format("Não foi possível ler {}", caminho.string()));
        return !leitura->entrada.eof();
    };
}

} // namespace fw::web
