#include "framework/dm/TnGerenteImportacao.h"

#include "framework/base/Arquivos.h"

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/base/IniFile.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/dm/GravacaoEmLotes.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"

#include <fmt/format.h>

#include <charconv>
#include <set>
#include <tuple>

namespace fw {
namespace {

int NumeroLeiauteImportacao(std::string_view texto, const std::string& onde) {
    const auto t = Trim(texto);
    int n = 0;
    const auto [fim, erro] = std::from_chars(t.data(), t.data() + t.size(), n);
    if (t.empty() || erro != std::errc() || fim != t.data() + t.size() || n < 1)
        throw ENError(fmt::format("Leiaute de importação: número inválido \"{}\" em {}", texto, onde));
    return n;
}

// "3" (a column) or "10+8" (first character and width); inicio stays 0 for a column.
void PosicaoLeiauteImportacao(std::string_view texto, bool posicional, int& coluna, int& inicio, int& tamanho,
                              const std::string& onde) {
    if (!posicional) {
        coluna = NumeroLeiauteImportacao(texto, onde);
        return;
    }
    const auto mais = texto.find('+');
    if (mais == std::string_view::npos)
        throw ENError(fmt::format("Leiaute de importação: posição sem largura (início+largura) em {}", onde));
    inicio = NumeroLeiauteImportacao(texto.substr(0, mais), onde);
    tamanho = NumeroLeiauteImportacao(texto.substr(mais + 1), onde);
}

std::optional<Data> DataImportacao(std::string_view texto, std::string_view formato) {
    const auto numero = [&texto](std::size_t pos, std::size_t n) -> std::optional<int> {
        if (pos + n > texto.size()) return std::nullopt;
        int v = 0;
        const auto [fim, erro] = std::from_chars(texto.data() + pos, texto.data() + pos + n, v);
        if (erro != std::errc() || fim != texto.data() + pos + n) return std::nullopt;
        return v;
    };
    std::optional<int> d;
    std::optional<int> m;
    std::optional<int> a;
    if (formato == "DD/MM/AAAA") {
        if (texto.size() != 10 || texto[2] != '/' || texto[5] != '/') return std::nullopt;
        d = numero(0, 2), m = numero(3, 2), a = numero(6, 4);
    } else if (formato == "AAAA-MM-DD") {
        if (texto.size() != 10 || texto[4] != '-' || texto[7] != '-') return std::nullopt;
        a = numero(0, 4), m = numero(5, 2), d = numero(8, 2);
    } else if (formato == "DDMMAAAA") {
        if (texto.size() != 8) return std::nullopt;
        d = numero(0, 2), m = numero(2, 2), a = numero(4, 4);
    } else {
        if (texto.size() != 8) return std::nullopt;
        a = numero(0, 4), m = numero(4, 2), d = numero(6, 2);
    }
    if (!d || !m || !a) return std::nullopt;
    return Data::TryMake(*a, *m, *d);
}

} // namespace

// ---- TnCursorLayoutField ----

void TnCursorLayoutField::ValorParaCampo(TnClientDataSet& ds) const {
    if (indice_ < 0) return;
    ds.Fields()[static_cast<std::size_t>(indice_)].SetValorInformado(valor_);
}

// ---- TnItemImportacao ----

TnItemImportacao::~TnItemImportacao() = default;

void TnItemImportacao::LoadLayoutFromFile(const std::filesystem::path& arquivo) {
    if (!std::filesystem::is_regular_file(arquivo))
        throw ENError("Leiaute de importação não encontrado: " + arquivo.string());
    const IniFile ini(arquivo);
    const auto onde = [&arquivo](std::string_view chave) {
        return fmt::format("{} ({})", arquivo.filename().string(), chave);
    };
    arquivoLeiaute_ = arquivo;
    classe_ = ini.LerString("Leiaute", "Modulo");
    if (classe_.empty()) throw ENError("Leiaute de importação sem Modulo: " + arquivo.string());
    const auto formato = MaiusculaASCII(ini.LerString("Leiaute", "Formato", "Delimitado"));
    if (formato != "DELIMITADO" && formato != "POSICIONAL")
        throw ENError("Leiaute de importação: Formato deve ser Delimitado ou Posicional em " +
                      onde("Formato"));
    posicional_ = formato == "POSICIONAL";
    const auto separador = ini.LerString("Leiaute", "Separador", ";");
    if (MesmoTexto(separador, "TAB"))
        separador_ = '\t';
    else if (separador.size() == 1)
        separador_ = separador[0];
    else
        throw ENError("Leiaute de importação: Separador deve ter um caractere em " + onde("Separador"));
    const auto decimal = ini.LerString("Leiaute", "SeparadorDecimal", ",");
    if (decimal != "," && decimal != ".")
        throw ENError("Leiaute de importação: SeparadorDecimal deve ser , ou . em " +
                      onde("SeparadorDecimal"));
    separadorDecimal_ = decimal[0];
    formatoData_ = MaiusculaASCII(ini.LerString("Leiaute", "FormatoData", "DD/MM/AAAA"));
    if (formatoData_ != "DD/MM/AAAA" && formatoData_ != "AAAA-MM-DD" && formatoData_ != "DDMMAAAA" &&
        formatoData_ != "AAAAMMDD")
        throw ENError("Leiaute de importação: FormatoData desconhecido em " + onde("FormatoData"));
    identificador_ = {};
    if (const auto id = ini.LerString("Leiaute", "Identificador"); !id.empty()) {
        const auto doisPontos = id.find(':');
        if (doisPontos == std::string::npos || doisPontos + 1 == id.size())
            throw ENError("Leiaute de importação: Identificador deve ser posição:valor em " +
                          onde("Identificador"));
        PosicaoLeiauteImportacao(std::string_view(id).substr(0, doisPontos), posicional_,
                                 identificador_.coluna, identificador_.inicio, identificador_.tamanho,
                                 onde("Identificador"));
        identificador_.valor = id.substr(doisPontos + 1);
    }
    parametros_.clear();
    for (const auto& nome : ini.LerChaves("Parametros"))
        parametros_.emplace_back(nome, ini.LerString("Parametros", nome));

    campos_.clear();
    for (const auto& nome : ini.LerChaves("Campos")) {
        const auto definicao = ini.LerString("Campos", nome);
        const auto virgula = definicao.rfind(',');
        if (virgula == std::string::npos)
            throw ENError("Leiaute de importação: campo sem tipo (origem,tipo) em " + onde(nome));
        TnCursorLayoutField campo;
        campo.nome_ = MaiusculaASCII(nome);
        const auto tipo = MaiusculaASCII(Trim(definicao.substr(virgula + 1)));
        if (tipo == "TEXTO")
            campo.tipo_ = TipoCampoImportacao::Texto;
        else if (tipo == "INTEIRO")
            campo.tipo_ = TipoCampoImportacao::Inteiro;
        else if (tipo == "DECIMAL")
            campo.tipo_ = TipoCampoImportacao::Decimal;
        else if (tipo == "DATA")
            campo.tipo_ = TipoCampoImportacao::Data;
        else
            throw ENError("Leiaute de importação: tipo \"" + tipo + "\" desconhecido em " + onde(nome));
        const auto origem = Trim(definicao.substr(0, virgula));
        if (origem.size() >= 2 && origem.front() == '\'' && origem.back() == '\'') {
            campo.fonte_ = FonteCampoImportacao::Constante;
            campo.origem_ = origem.substr(1, origem.size() - 2);
        } else if (!origem.empty() && origem.front() == '@') {
            campo.fonte_ = FonteCampoImportacao::Parametro;
            campo.origem_ = origem.substr(1);
            const bool declarado =
                std::any_of(parametros_.begin(), parametros_.end(),
                            [&campo](const auto& p) { return MesmoTexto(p.first, campo.origem_); });
            if (!declarado)
                throw ENError("Leiaute de importação: parâmetro não declarado em [Parametros] em " +
                              onde(nome));
        } else if (MesmoTexto(origem, "Lcto")) {
            campo.fonte_ = FonteCampoImportacao::Lancamento;
        } else {
            PosicaoLeiauteImportacao(origem, posicional_, campo.coluna_, campo.inicio_, campo.tamanho_,
                                     onde(nome));
        }
        campos_.push_back(std::move(campo));
    }
    if (campos_.empty()) throw ENError("Leiaute de importação sem [Campos]: " + arquivo.string());
}

TnDMClientDataSet& TnItemImportacao::CriarDM() {
    if (dm_) return *dm_;
    auto dm = CriarDMNovo(classe_);
    auto* modulo = dynamic_cast<TnDMClientDataSet*>(dm.get());
    if (!modulo) throw ENError("O módulo " + classe_ + " do leiaute não recebe importação.");
    modulo->SetImportacao(true);
    // Opened empty: the rows come from the file.
    modulo->FetchRegistros("1 = 0");
    auto& ds = modulo->CDS();
    for (auto& campo : campos_) {
        campo.indice_ = -1;
        int i = 0;
        for (const auto& f : ds.Fields()) {
            if (MesmoTexto(f.Nome(), campo.nome_)) {
                campo.indice_ = i;
                break;
            }
            ++i;
        }
    }
    dono_ = std::move(dm);
    dm_ = modulo;
    return *dm_;
}

void TnItemImportacao::AbrirArquivo(const std::filesystem::path& arquivo) {
    gerente_.AbrirArquivo(arquivo);
}

void TnItemImportacao::FecharArquivo() {
    gerente_.FecharArquivo();
}

void TnItemImportacao::AntesImportar() {
    comErro_ = 0;
    importados_ = 0;
}

std::string TnItemImportacao::Fatia(std::string_view linha, int coluna, int inicio, int tamanho) const {
    if (posicional_) {
        const auto de = static_cast<std::size_t>(inicio - 1);
        if (de >= linha.size()) return {};
        return Trim(linha.substr(de, static_cast<std::size_t>(tamanho)));
    }
    std::size_t de = 0;
    for (int c = 1; c < coluna; ++c) {
        const auto pos = linha.find(separador_, de);
        if (pos == std::string_view::npos) return {};
        de = pos + 1;
    }
    const auto ate = linha.find(separador_, de);
    return Trim(linha.substr(de, ate == std::string_view::npos ? std::string_view::npos : ate - de));
}

bool TnItemImportacao::Reconhece(std::string_view linha) const {
    if (identificador_.empty()) return true;
    return Fatia(linha, identificador_.coluna, identificador_.inicio, identificador_.tamanho) ==
           identificador_.valor;
}

Variant TnItemImportacao::Converter(const TnCursorLayoutField& campo, const std::string& texto) const {
    if (texto.empty()) return {};
    const auto invalido = [&] {
        return EnField(campo.nome_, fmt::format("Valor \"{}\" inválido para o campo {}", texto, campo.nome_));
    };
    switch (campo.tipo_) {
    case TipoCampoImportacao::Texto:
        return Variant(texto);
    case TipoCampoImportacao::Inteiro: {
        std::int64_t n = 0;
        const auto* inicio = texto.data() + (texto.front() == '+' ? 1 : 0);
        const auto [fim, erro] = std::from_chars(inicio, texto.data() + texto.size(), n);
        if (erro != std::errc() || fim != texto.data() + texto.size()) throw invalido();
        return Variant(n);
    }
    case TipoCampoImportacao::Decimal: {
        // Only the layout's decimal separator; a thousands separator is the other sign.
        auto limpo = texto;
        if (separadorDecimal_ == ',') {
            std::erase(limpo, '.');
            std::replace(limpo.begin(), limpo.end(), ',', '.');
        } else {
            std::erase(limpo, ',');
        }
        const auto valor = Decimal::TryParse(limpo);
        if (!valor) throw invalido();
        return Variant(*valor);
    }
    case TipoCampoImportacao::Data: {
        const auto data = DataImportacao(texto, formatoData_);
        if (!data) throw invalido();
        return Variant(*data);
    }
    }
    return {};
}

void TnItemImportacao::Next() {
    const auto& linha = gerente_.TextoLinha();
    for (auto& campo : campos_) {
        switch (campo.fonte_) {
        case FonteCampoImportacao::Arquivo:
            campo.valor_ = Converter(campo, Fatia(linha, campo.coluna_, campo.inicio_, campo.tamanho_));
            break;
        case FonteCampoImportacao::Constante:
            campo.valor_ = Converter(campo, campo.origem_);
            break;
        case FonteCampoImportacao::Parametro:
            campo.valor_ = Converter(campo, Trim(gerente_.Parametro(campo.origem_)));
            break;
        case FonteCampoImportacao::Lancamento:
            campo.valor_ = Variant();
            break;
        }
    }
}

void TnItemImportacao::ImportarArquivo(const std::filesystem::path& arquivo, GravacaoEmLotes& lotes) {
    auto& dm = CriarDM();
    if (&lotes.Modulo() != &dm) throw ENError("A gravação em lotes não é a do módulo do leiaute " + classe_);
    auto& ds = dm.CDS();
    AntesImportar();
    AbrirArquivo(arquivo);
    try {
        while (auto* item = gerente_.Next()) {
            if (item != this) continue;
            try {
                Next();
                if (ds.EmEdicao()) ds.Cancel();
                ds.Append();
                for (const auto& campo : campos_)
                    campo.ValorParaCampo(ds);
                ds.Post();
                ContarImportado();
            } catch (const EAbort&) {
                throw;
            } catch (const std::exception& erro) {
                if (ds.EmEdicao()) ds.Cancel();
                gerente_.RegistrarErro(*this, erro);
                continue;
            }
            // Outside the row's handler: a chunk that fails ends the import.
            lotes.LinhaPostada();
        }
        lotes.Concluir();
    } catch (...) {
        FecharArquivo();
        throw;
    }
    FecharArquivo();
    DepoisImportar();
}

// ---- TnGerenteImportacao ----

TnItemImportacao& TnGerenteImportacao::AddNew() {
    return *itens_.emplace_back(std::make_unique<TnItemImportacao>(*this));
}

void TnGerenteImportacao::ValidarIdentificadorRegistro() const {
    std::set<std::tuple<int, int, int, std::string>> vistos;
    int semIdentificador = 0;
    for (const auto& item : itens_) {
        const auto& id = item->identificador_;
        if (id.empty()) {
            ++semIdentificador;
            continue;
        }
        if (!vistos.emplace(id.coluna, id.inicio, id.tamanho, id.valor).second)
            throw ENError("Os leiautes de importação identificam seus registros da mesma forma: " +
                          item->arquivoLeiaute_.filename().string());
    }
    if (semIdentificador > 1)
        throw ENError("Os leiautes de importação não identificam seus registros (Identificador).");
}

bool TnGerenteImportacao::ShowParams() {
    for (const auto& item : itens_)
        for (const auto& [nome, caption] : item->parametros_) {
            if (parametros_.contains(MaiusculaASCII(nome))) continue;
            std::string valor;
            if (!nInputQuery("Parâmetros da importação", caption.empty() ? nome : caption, valor,
                             "ParametroImportacao" + nome))
                return false;
            parametros_[MaiusculaASCII(nome)] = valor;
        }
    return true;
}

const std::string& TnGerenteImportacao::Parametro(std::string_view nome) const {
    const auto it = parametros_.find(MaiusculaASCII(nome));
    if (it == parametros_.end()) throw ENError("Parâmetro da importação não informado: " + std::string(nome));
    return it->second;
}

void TnGerenteImportacao::AbrirArquivo(const std::filesystem::path& arquivo) {
    FecharArquivo();
    arquivo_.open(arquivo, std::ios::binary);
    if (!arquivo_) throw ENError("Não foi possível abrir o arquivo " + CaminhoParaUsuario(arquivo));
    std::error_code erro;
    const auto tamanho = std::filesystem::file_size(arquivo, erro);
    tamanho_ = erro ? 0 : static_cast<std::int64_t>(tamanho);
    lidos_ = 0;
    linha_ = 0;
    texto_.clear();
}

void TnGerenteImportacao::FecharArquivo() {
    if (arquivo_.is_open()) arquivo_.close();
    arquivo_.clear();
}

TnItemImportacao* TnGerenteImportacao::Next() {
    while (std::getline(arquivo_, texto_)) {
        ++linha_;
        lidos_ += static_cast<std::int64_t>(texto_.size()) + 1;
        if (linha_ == 1 && texto_.starts_with("\xEF\xBB\xBF")) texto_.erase(0, 3);
        if (!texto_.empty() && texto_.back() == '\r') texto_.pop_back();
        if (Trim(texto_).empty()) continue;
        if (OnProgress && linha_ % 1000 == 0) OnProgress(false, tamanho_, lidos_);
        // Items that identify their lines come before the one that takes any line.
        TnItemImportacao* geral = nullptr;
        for (const auto& item : itens_) {
            if (!item->TemIdentificador()) {
                if (!geral) geral = item.get();
            } else if (item->Reconhece(texto_)) {
                return item.get();
            }
        }
        if (geral) return geral;
        if (!itens_.empty())
            RegistrarErro(*itens_.front(), ENError("Registro não pertence a nenhum leiaute de importação"));
    }
    if (OnProgress) OnProgress(false, tamanho_, tamanho_);
    return nullptr;
}

void TnGerenteImportacao::RegistrarErro(TnItemImportacao& item, const std::exception& erro,
                                        const std::string& campo) {
    item.ContarErro();
    std::string nomeCampo = campo;
    if (const auto* e = dynamic_cast<const EnField*>(&erro); e && nomeCampo.empty()) nomeCampo = e->Campo();
    if (OnError) OnError(item, linha_ - 1, texto_, nomeCampo, erro);
}

} // namespace fw
