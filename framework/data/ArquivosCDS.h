#pragma once
// A dataset's rows in files: an XML data packet and a JSON snapshot that load back into a dataset, and a
// text dump for people and spreadsheets. Each goes over the visible rows in the current order and puts the
// cursor back where it was.

#include "framework/base/Codificacao.h"
#include "framework/data/TnClientDataSet.h"

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace fw {

// <DATAPACKET Version="1"><METADATA><FIELDS><FIELD nome="CODIGO" tipo="Integer" tamanho="0" escala="-1"/>
// </FIELDS></METADATA><ROWDATA><ROW CODIGO="1"/></ROWDATA></DATAPACKET>, with the stored fields (not the
// calculated ones) and each value as canonical text (decimals exact, ISO dates, booleans 1/0, blobs in
// base64); a null value has no attribute. Replaces the file as a whole. Raises ENError when a field's name
// cannot be an XML attribute name.
void SalvarXML(TnClientDataSet& ds, const std::filesystem::path& arquivo);

// Replaces the dataset's rows with the file's. A dataset without stored fields takes the file's; one with
// them must have the same names and types. The rows come in without the dataset's and fields' events,
// read-only and required checks, and the change log ends empty; the cursor ends on the first row. A
// malformed file, or one that does not match the fields, raises ENError naming the file and the problem
// and leaves the dataset as it was.
void CarregarXML(TnClientDataSet& ds, const std::filesystem::path& arquivo);

// {"campos":[{"nome","tipo","tamanho","escala"}], "linhas":[[...], ...]}: the stored fields and one array
// of values per row, in field order (VariantParaJson: decimals exact, as strings when a double cannot hold
// them).
nlohmann::json ParaJson(TnClientDataSet& ds);
// Loads a ParaJson snapshot as CarregarXML loads a file.
void DeJson(TnClientDataSet& ds, const nlohmann::json& doc);

// An amount as a CSV cell writes it: decimal comma, no grouping, at the `escala` places its field declares
// ("1350,00"), in its shortest form for a field of free scale ("1350", "30,5"); never at the scale the
// database happened to read it with.
std::string TextoDecimalCsv(const Decimal& valor, int escala);
// A field's value as a CSV cell holds it: its Text(), an amount through TextoDecimalCsv. A text the field
// gives of its own (OnGetText) stays.
std::string TextoCampoCsv(const TnField& campo);

// One line per visible row (and a first line with the field names), every field's TextoCampoCsv (decimal
// comma without grouping, dd/mm/yyyy dates), separated by `separador`; a value holding the separator, a quote
// or a line break goes in quotes with its quotes doubled. Lines end in CRLF.
void GravarTXT(TnClientDataSet& ds, const std::filesystem::path& arquivo, char separador = ';',
               bool cabecalho = true, Codificacao cod = Codificacao::Utf8);
// The same text, in UTF-8, for whoever writes it elsewhere (a console, a download).
std::string TextoTXT(TnClientDataSet& ds, char separador = ';', bool cabecalho = true);
// The same text handed to `parte` as it is made, in parts of about 64 KiB that end at a line end, so that it
// is never held whole (GravarTXT writes a file this way).
void EscreverTXT(TnClientDataSet& ds, const std::function<void(std::string_view)>& parte,
                 char separador = ';', bool cabecalho = true);

} // namespace fw
